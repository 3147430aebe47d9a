#pragma once

#include "garage/SavedLookModel.h"

namespace brevlo {

// A display model dressed from look slot 1 into the carMats2/tyreMats2 family.
class DummyModels : public SavedLookModel {
public:
    DummyModels();
};

}  // namespace brevlo
