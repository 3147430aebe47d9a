#include "frontend/fpsDisplay.h"

#include "platform/time/Time.h"
#include "platform/ui/GUI.h"
#include "platform/ui/GUIStyle.h"
#include "platform/ui/Screen.h"

#include <cmath>
#include <cstdio>

namespace brevlo {

void fpsDisplay::Update() { deltaTime += (platform::Time::deltaTime() - deltaTime) * kSmoothing; }

std::string fpsDisplay::Format(float smoothedDeltaSeconds) {
    const double ms = static_cast<double>(smoothedDeltaSeconds) * 1000.0;
    // Halves round away from zero, as a readout does. Formatted as floating point, never
    // cast to int: a paused game (delta 0) drives the rate to infinity.
    const double fps = 1.0 / static_cast<double>(smoothedDeltaSeconds);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%.1f ms (%.0f fps)", std::round(ms * 10.0) / 10.0, std::round(fps));
    return buffer;
}

void fpsDisplay::OnGUI() {
    const int w = platform::Screen::width();
    const int h = platform::Screen::height();
    platform::GUIStyle style;
    style.alignment = platform::TextAnchor::UpperLeft;
    style.fontSize = h * 2 / 20;
    style.textColor = platform::Color::White();
    const platform::Rect rect{0, 0, static_cast<float>(w), static_cast<float>(h * 2 / 100)};
    platform::GUI::Label(rect, Format(deltaTime), style);
}

}  // namespace brevlo
