#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Every key of the saved progress, in one place. Integer keys read 0 when never
// written, and every meaningful value starts at 1, so 0 always means "never set".
namespace brevlo::keys {

inline constexpr std::string_view CurrentLevel = "CurrentLevel";
inline constexpr std::string_view LevelLock = "LevelLock";
inline constexpr std::string_view CurrentCar = "CurrentCar";
inline constexpr std::string_view CarLock = "CarLock";
inline constexpr std::string_view SaveIt = "SaveIt";
inline constexpr std::string_view SavedTime = "SavedTime";  // text: the binary date form
inline constexpr std::string_view CustomCar1 = "CustomCar1";
inline constexpr std::string_view CustomCar2 = "CustomCar2";
inline constexpr std::string_view Coins = "Coins";
inline constexpr std::string_view Diamonds = "Diamonds";
inline constexpr std::string_view Gems = "Gems";

// Per-car prefixes; the car number (1 to 5) follows with no separator.
inline constexpr std::string_view CarColor = "CarColor";
inline constexpr std::string_view Tyre = "Tyre";
inline constexpr std::string_view TyreColor = "TyreColor";
inline constexpr std::string_view CurrentSticker = "CurrentSticker";
inline constexpr std::string_view StickerColor = "StickerColor";

// Look slot 1 (the car of levels 1 and 3) and look slot 2 (levels 2 and 4).
inline constexpr std::string_view ColorModel1 = "ColorModel1";
inline constexpr std::string_view TyreModel1 = "TyreModel1";
inline constexpr std::string_view TyreColorModel1 = "TyreColorModel1";
inline constexpr std::string_view StickerModel1 = "StickerModel1";
inline constexpr std::string_view StickerColorModel1 = "StickerColorModel1";
inline constexpr std::string_view ColorModel2 = "ColorModel2";
inline constexpr std::string_view TyreModel2 = "TyreModel2";
inline constexpr std::string_view TyreColorModel2 = "TyreColorModel2";
inline constexpr std::string_view StickerModel2 = "StickerModel2";
inline constexpr std::string_view StickerColorModel2 = "StickerColorModel2";

inline constexpr int kCarCount = 5;
inline constexpr int kLevelCount = 10;
inline constexpr int kMaxLevelLock = 7;

// "Tyre", 4 -> "Tyre4": decimal digits straight after the prefix, no sign or zero padding.
std::string PerCarKey(std::string_view prefix, int carNumber);

// True when `value`, just read from `key`, is the 0 of a key that holds nothing: a fresh
// install, or a level entered before the garage ever saved a look. Readers that find a
// value outside its range stay quiet then and warn only about a key that does hold
// something unusable (a 0 or a number out of range written by hand, or a text), which
// is what a damaged or edited save looks like.
bool NeverWritten(std::string_view key, int32_t value);

}  // namespace brevlo::keys
