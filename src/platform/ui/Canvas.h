#pragma once

#include <vector>

#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/Rect.h"

namespace platform {

class Graphic;

// The root of a UI tree, drawn over the 3-D view in screen space. Layout works in
// canvas units: the reference resolution is 1280x720 and the canvas is scaled to the
// screen by height, so on screens of 4:3 and wider the canvas is 720 units tall and
// Screen::width() / ScaleFactor() units wide (1280 at 16:9, 960 at 4:3). A desktop window
// may be narrower than that (square, or portrait): there the canvas is scaled by width
// instead, so it stays 960 units wide, the narrowest the screens are laid out for, and
// grows taller than 720. Layout anchored to the top or bottom edge holds its place at
// that edge; layout anchored to the middle stays in the middle.
//
// Canvas coordinates have their origin at the bottom-left corner of the screen, y up.
// The canvas object's own RectTransform (if any) always covers the whole canvas with its
// pivot at the centre, whatever its fields say, so children's local positions are
// relative to the screen centre. A Canvas below another canvas is a root of its own
// (full screen, own sortingOrder).
class Canvas : public Component {
public:
    using RegisteredAs = Canvas;  // the renderer and the UI find them in the world's registry

    // Canvases draw in ascending order; equal orders draw in hierarchy order. Higher
    // orders are on top and win raycasts.
    int sortingOrder = 0;

    static constexpr float kReferenceWidth = 1280;
    static constexpr float kReferenceHeight = 720;
    // The canvas is never narrower than this: the width of a 4:3 screen.
    static constexpr float kNarrowestWidth = kReferenceHeight * 4 / 3;

    // Screen pixels per canvas unit: Screen::height() / 720, or Screen::width() / 960 on
    // a screen narrower than 4:3.
    static float ScaleFactor();
    // The canvas in canvas units: (Screen::width(), Screen::height()) / ScaleFactor(), at
    // least 960 wide and 720 tall.
    static Vec2 Size();
    // Whether the screen is 4:3 or wider, so the canvas is 720 tall (else it is 960 wide).
    static bool ScaledByHeight();

    // Pixels (y down, top-left origin) to canvas units (y up, bottom-left origin), and back.
    static Vec2 ScreenToCanvas(Vec2 screenPx);
    static Vec2 CanvasToScreen(Vec2 canvasPoint);
    static Rect CanvasToScreen(const Rect& canvasRect);

    // Active, enabled canvases in draw order (back to front). The list is rebuilt only
    // when the UI changed, and is valid until the scene next changes: borrow it for the
    // current call, and copy it before calling code that may change the scene.
    static const std::vector<Canvas*>& InDrawOrder(const World& world);
    // Every active, enabled Graphic under active canvases, back to front: canvases by
    // sortingOrder, then depth first within a canvas (a parent before its children,
    // earlier siblings before later ones). The renderer draws in this order and the
    // event system raycasts in reverse, so what is drawn on top catches the pointer.
    // Kept like InDrawOrder's list, with the same care.
    static const std::vector<Graphic*>& GraphicsInDrawOrder(const World& world);
};

}  // namespace platform
