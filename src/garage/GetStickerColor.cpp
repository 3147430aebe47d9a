#include "garage/GetStickerColor.h"
