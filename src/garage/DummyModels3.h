#pragma once

#include "garage/SavedLookModel.h"

namespace brevlo {

// A display model dressed from look slot 2 into the carMats3/tyreMats3 family, so it can differ from the DummyModels2 models of the same car.
class DummyModels3 : public SavedLookModel {
public:
    DummyModels3();
};

}  // namespace brevlo
