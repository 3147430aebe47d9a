/*
 * Keeps one process-wide list of label calls: Label appends to it, TakeFrameLabels swaps it out,
 * and FrameLabels returns a reference that therefore shows later changes too.
 */
#include "platform/ui/GUI.h"

#include <utility>

namespace platform {

namespace {
std::vector<GUI::LabelCall>& Calls() {
    static std::vector<GUI::LabelCall> calls;
    return calls;
}
}  // namespace

void GUI::Label(const Rect& screenRectPx, std::string text, const GUIStyle& style) {
    Calls().push_back({screenRectPx, std::move(text), style});
}

std::vector<GUI::LabelCall> GUI::TakeFrameLabels() {
    std::vector<LabelCall> out;
    out.swap(Calls());
    return out;
}

const std::vector<GUI::LabelCall>& GUI::FrameLabels() { return Calls(); }

void GUI::Clear() { Calls().clear(); }

}  // namespace platform
