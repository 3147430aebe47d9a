#pragma once

#include "garage/SavedLookModel.h"

namespace brevlo {

// The player's car in gameplay, dressed from look slot 2 into the garage materials (carMats, tyreMats). The director enables it.
class SpecsModel2 : public SavedLookModel {
public:
    SpecsModel2();
};

}  // namespace brevlo
