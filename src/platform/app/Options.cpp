/*
 * Turns the argument list into an Options value in one left-to-right pass, stopping at the first
 * argument it cannot accept. Options that take a value consume the next argument; the others just
 * set a flag. A problem is reported in the error text of the result, so callers must look at that
 * before using the options, which may be only half filled. Rules between options are checked once
 * the whole list has been read.
 */
#include "platform/app/Options.h"

#include <charconv>

#include "platform/services/WallClock.h"

namespace platform {
namespace {

// Splits at the first 'x' and accepts only whole numbers from 64 to 16384 on both sides:
// "1280x720" gives 1280 and 720, while "1280x720x2" fails because its second part, "720x2", is not
// read to the end. w may already have changed when the height turns out bad, so use neither after
// false.
bool ParseSize(std::string_view text, int& w, int& h) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    auto num = [](std::string_view s, int& out) {
        const auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), out);
        return err == std::errc{} && end == s.data() + s.size() && out >= 64 && out <= 16384;
    };
    return num(text.substr(0, x), w) && num(text.substr(x + 1), h);
}

}  // namespace

std::string Usage(std::string_view program) {
    std::string p(program);
    return "usage: " + p +
           " [options]\n"
           "  --data-dir DIR      where saved progress and logs live (default: the user's data dir)\n"
           "  --window WxH        window size, e.g. 1280x720\n"
           "  --fullscreen        start fullscreen (F11 toggles)\n"
           "  --offscreen         render without a display (for screenshots and tests)\n"
           "  --headless          no rendering and no audio at all\n"
           "  --gles              render with OpenGL ES 3.0, as a phone does\n"
           "  --script FILE       play a scenario script at a fixed 1/60 s frame time and exit\n"
           "  --demo              let the autopilot play\n"
           "  --clock INSTANT     start the wall clock at INSTANT, e.g. 2024-03-01T12:00:00Z\n"
           "  --scene NAME        open the scene NAME first\n"
           "  --version           print the version\n"
           "  --help              this text\n";
}

ParseResult ParseCommandLine(const std::vector<std::string_view>& args) {
    ParseResult r;
    Options& o = r.options;
    // These remember what was typed, which o alone cannot tell: a later --headless overwrites the
    // display mode set by --offscreen, and gles starts out true on Android without --gles.
    bool sawOffscreen = false, sawHeadless = false, sawGles = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        auto value = [&](std::string_view& out) {
            // An argument starting with "--" is taken as the next option, so "--script --demo"
            // reports a missing value. The empty text does get through here, which is why the path
            // options test for it themselves.
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
                r.error = std::string(a) + " needs a value";
                return false;
            }
            // Moves i onto the value so that the loop does not read it again as an option.
            out = args[++i];
            return true;
        };
        std::string_view v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--offscreen") {
            sawOffscreen = true;
            o.display = DisplayMode::Offscreen;
        } else if (a == "--headless") {
            sawHeadless = true;
            o.display = DisplayMode::Headless;
        } else if (a == "--gles") {
            sawGles = true;
            o.gles = true;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--data-dir") {
            if (!value(v)) return r;
            // An empty path would put the saves and the log in whatever folder the game
            // happens to start in.
            if (v.empty()) {
                r.error = "--data-dir needs a folder, not the empty text";
                return r;
            }
            o.dataDir = std::filesystem::path(v);
        } else if (a == "--script") {
            if (!value(v)) return r;
            if (v.empty()) {
                r.error = "--script needs a file, not the empty text";
                return r;
            }
            o.script = std::filesystem::path(v);
        } else if (a == "--scene") {
            if (!value(v)) return r;
            o.scene = std::string(v);
        } else if (a == "--clock") {
            if (!value(v)) return r;
            // The result serves only as a check here; what is kept is the text as typed.
            if (!ParseIsoInstant(v)) {
                r.error = "--clock wants a real instant like 2024-03-01T12:00:00Z or 2024-03-01T13:00:00+01:00, not " +
                          std::string(v);
                return r;
            }
            o.clock = std::string(v);
        } else if (a == "--window") {
            if (!value(v)) return r;
            if (!ParseSize(v, o.width, o.height)) {
                r.error = "--window wants WIDTHxHEIGHT, e.g. 1280x720, not " + std::string(v);
                return r;
            }
        } else {
            r.error = "unknown option " + std::string(a);
            return r;
        }
    }
    if (sawOffscreen && sawHeadless) r.error = "--offscreen and --headless exclude each other";
    else if (sawGles && sawHeadless) r.error = "--gles needs rendering; --headless has none";
    return r;
}

}  // namespace platform
