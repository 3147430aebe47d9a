#pragma once

namespace platform {

// Where text sits inside its rect: row (upper, middle, lower) then column.
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// Column 0..2 (left, centre, right) and row 0..2 (upper, middle, lower).
inline int TextAnchorColumn(TextAnchor a) { return static_cast<int>(a) % 3; }
inline int TextAnchorRow(TextAnchor a) { return static_cast<int>(a) / 3; }

}  // namespace platform
