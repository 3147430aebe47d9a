#pragma once

#include "garage/SavedLookModel.h"

namespace brevlo {

// A display model dressed from look slot 2 into the carMats2/tyreMats2 family.
class DummyModels2 : public SavedLookModel {
public:
    DummyModels2();
};

}  // namespace brevlo
