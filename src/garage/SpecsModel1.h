#pragma once

#include "garage/SavedLookModel.h"

namespace brevlo {

// The player's car in gameplay, dressed from look slot 1 into the garage materials (carMats, tyreMats). The director enables it.
class SpecsModel1 : public SavedLookModel {
public:
    SpecsModel1();
};

}  // namespace brevlo
