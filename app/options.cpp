#include "app/options.h"

#include <algorithm>

#include "app/exit_status.h"
#include "app/input_script.h"
#include "app/trace_bindings.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/printable.h"
#include "engine/store/store.h"

#ifndef QUORRAL_VERSION
#define QUORRAL_VERSION "0.0.0"
#endif

namespace app {

namespace {

const std::pair<Demo, std::string_view> kDemos[] = {
    {Demo::Render, "render"}, {Demo::Animation, "animation"}, {Demo::Hazards, "hazards"}, {Demo::Screens, "screens"}};

std::string demoNames() {
  std::string list;
  for (const auto& [demo, name] : kDemos) list += (list.empty() ? "" : ", ") + std::string(name);
  return list;
}

std::optional<Demo> demoNamed(std::string_view name) {
  for (const auto& [demo, n] : kDemos)
    if (n == name) return demo;
  return std::nullopt;
}

// "540x960" -> (540, 960); each side 16 to 16384 pixels.
std::optional<std::pair<int, int>> parseWindowSize(const std::string& text) {
  // Splits at the first x, so 540x960x2 hands 960x2 to the second side, where the digit test
  // refuses it. A capital X is not a separator.
  const auto x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  auto side = [](const std::string& digits) -> std::optional<int> {
    // Five digits are enough for 16384, and this limit together with the digit test keeps
    // std::stoi from throwing: the largest number it can meet is 99999.
    if (digits.empty() || digits.size() > 5) return std::nullopt;
    for (char c : digits)
      if (c < '0' || c > '9') return std::nullopt;
    const int v = std::stoi(digits);
    if (v < 16 || v > 16384) return std::nullopt;
    return v;
  };
  auto w = side(text.substr(0, x)), h = side(text.substr(x + 1));
  if (!w || !h) return std::nullopt;
  return std::pair{*w, *h};
}

// A plain decimal number up to `most`: no sign, no spaces, no other base, nothing wrapped.
std::optional<std::uint64_t> parseWhole(const std::string& text, std::uint64_t most) {
  std::uint64_t v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || text[0] == '-' || ec != std::errc() || ptr != end || v > most) return std::nullopt;
  return v;
}

// A count of frames given on the command line, from `least` to the longest run a script can ask for.
bool readFrames(const char* flag, const std::string& text, long long least, long long& out) {
  auto v = parseWhole(text, static_cast<std::uint64_t>(kLastScriptFrame));
  if (!v || static_cast<long long>(*v) < least) {
    std::fprintf(stderr, "quorral: %s: expected a whole number of frames from %lld to %lld, got '%s'\n", flag, least,
                 kLastScriptFrame, engine::printable(text).c_str());
    return false;
  }
  out = static_cast<long long>(*v);
  return true;
}

constexpr double kLongestWait = 86400;  // seconds: a day is longer than any screenshot worth waiting for

}  // namespace

std::string_view demoName(Demo demo) {
  for (const auto& [d, name] : kDemos)
    if (d == demo) return name;
  return "";
}

ParseResult parseOptions(int argc, char** argv) {
  Options o;
  o.savePath = engine::Store::defaultPath().string();
  std::string window, seed, frames, benchFrames, quality;
  CLI::App cli{"Quorral: a 3D lasso action game", "quorral"};
  cli.set_version_flag("--version", std::string("quorral ") + QUORRAL_VERSION);
  cli.add_flag("--headless", o.headless, "No window and no GL; fixed 1/60 s frames as fast as possible");
  cli.add_option("--frames", frames, "Stop after N frames, 0 to 60000000 (0: no limit; headless: 600)");
  cli.add_option("--seed", seed, "Seed of the random source, 0 to 18446744073709551615");
  auto* save = cli.add_option("--save", o.savePath, "Progress file");
  cli.add_option("--window", window, "Window size WxH in pixels (default 540x960)");
  cli.add_option("--screenshot", o.screenshotPath, "Write a PNG of the frame shown at --at seconds, then exit");
  cli.add_option("--at", o.screenshotAt, "Seconds after start for --screenshot (0 to 86400)")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            // Parsed here as well, since a range check lets NaN through.
            char* end = nullptr;
            const double v = text.empty() ? -1 : std::strtod(text.c_str(), &end);
            if (end != text.c_str() + text.size() || !std::isfinite(v) || v < 0 || v > kLongestWait)
              return "expected seconds from 0 to 86400, got '" + engine::printable(text) + "'";
            return "";
          },
          "SECONDS"));
  std::string demo;
  cli.add_option("--demo", demo, "Run a service demo: " + demoNames());
  cli.add_option("--bench-frames", benchFrames, "Draw N frames as fast as possible and report (1 to 60000000)");
  cli.add_flag("--sandbox", o.sandbox, "The lasso sandbox: the character, idle enemies and props");
  cli.add_option("--input", o.inputPath, "Scripted input, JSON lines");
  cli.add_option("--trace", o.tracePath, "Write game events as JSON lines");
  cli.add_option("--record", o.recordPath, "Write the session's input as a script that replays it with --headless --input");
  cli.add_option("--until", o.untilEvent, "Headless: stop at the first trace event of this name");
  cli.add_flag("--fixed-frames", o.fixedFrames,
               "Windowed: every frame advances 1/60 s whatever it took, so a script plays as it does headless");
  cli.add_flag("--autoplay", o.autoplay, "A bot plays, pressing at what the screen shows");
  cli.add_flag("--human", o.human,
               "The bot plays at a person's pace: it reacts after 0.35 s, presses under twice a second, aims "
               "a few pixels off and now and then picks the wrong target");
  cli.add_option("--level", o.level, "Play this level: an index entry without .json, or a level file");
  cli.add_flag("--watch", o.watch, "With --level in a window: reread and replay the level when its file changes");
  cli.add_flag("--overlay", o.overlay, "Turn the designers' overlay on from the start (F1 toggles it)");
  cli.add_flag("--no-edge-smoothing", o.noEdgeSmoothing, "Windowed: leave the 3D frame's edges unsmoothed (to compare the cost)");
  cli.add_flag("--no-shadows", o.noShadows, "Windowed: draw no shadows (to compare the cost)");
  cli.add_option("--quality", quality,
                 "Graphics for slow devices: low, medium or high (default high); remembered beside the progress file");
  CLI::App* check = cli.add_subcommand("check", "Check level, theme and sound files (default: data/levels, data/themes and data/sounds); exit 2 on a problem");
  check->add_option("paths", o.checkPaths, "Level files, level folders, index files, archetype, theme or sound files");
  CLI::App* edit = cli.add_subcommand("edit", "The level editor: place, drag and tune a level's objects, check it live, play-test it");
  edit->add_option("file", o.editFile, "A level of data/levels by name (level_02), or a level file")->required();
  edit->add_flag("--new", o.editNew, "Start a level that does not exist yet: a ground, a start and an end");
  edit->fallthrough();  // --headless, --input, --trace, --window, ... as for the game
  CLI::App* balance = cli.add_subcommand(
      "balance", "The bot plays every level of the index headless from a fresh state; exit 1 unless each was won once");
  std::string balanceSeed;
  balance->add_option("index", o.balanceIndex, "A level index, or one level file (default data/levels/index.json)");
  balance->add_option("--tries", o.balanceTries, "Tries a level (default 5)")->check(CLI::Range(1, 1000));
  balance->add_option("--seed", balanceSeed, "Seed of the first try; try n plays with seed + n (default 1)");
  balance->add_option("--jobs", o.balanceJobs, "Tries played side by side (default: one per core)")->check(CLI::Range(1, 256));
  balance->add_flag("--human", o.human, "The bot plays at a competent player's pace (see the game's --human)");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::fputs(cli.help().c_str(), stdout);
    return {std::nullopt, EXIT_DONE};
  } catch (const CLI::CallForVersion&) {
    std::printf("quorral %s\n", QUORRAL_VERSION);
    return {std::nullopt, EXIT_DONE};
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "quorral: %s\n", engine::printable(e.what()).c_str());
    return {std::nullopt, EXIT_REFUSED};
  }
  o.saveGiven = save->count() > 0;
  o.balance = balance->parsed();
  if (o.balance && !balanceSeed.empty()) seed = balanceSeed;
  if (cli.count("--seed") || !balanceSeed.empty()) {
    auto v = parseWhole(seed, UINT64_MAX);
    if (!v) {
      std::fprintf(stderr, "quorral: --seed: expected a whole number from 0 to 18446744073709551615, got '%s'\n",
                   engine::printable(seed).c_str());
      return {std::nullopt, EXIT_REFUSED};
    }
    o.seed = *v;
  }
  if (cli.count("--frames") && !readFrames("--frames", frames, 0, o.frames)) return {std::nullopt, EXIT_REFUSED};
  long long bench = 0;
  if (cli.count("--bench-frames")) {
    if (!readFrames("--bench-frames", benchFrames, 1, bench)) return {std::nullopt, EXIT_REFUSED};
    o.benchFrames = static_cast<int>(bench);
  }
  if (cli.count("--quality")) {
    o.quality = parseQuality(quality);
    if (!o.quality) {
      std::fprintf(stderr, "quorral: --quality: expected low, medium or high, got '%s'\n", engine::printable(quality).c_str());
      return {std::nullopt, 2};
    }
  }
  if (o.saveGiven && o.savePath.empty()) {
    std::fprintf(stderr, "quorral: --save: expected the path of a progress file\n");
    return {std::nullopt, EXIT_REFUSED};
  }
  if (!window.empty()) {
    auto size = parseWindowSize(window);
    if (!size) {
      std::fprintf(stderr, "quorral: --window: expected WxH such as 540x960, got '%s'\n", engine::printable(window).c_str());
      return {std::nullopt, EXIT_REFUSED};
    }
    o.windowWidth = size->first;
    o.windowHeight = size->second;
  }
  if (!demo.empty()) {
    auto named = demoNamed(demo);
    if (!named) {
      std::fprintf(stderr, "quorral: --demo: unknown demo '%s' (%s)\n", engine::printable(demo).c_str(),
                   demoNames().c_str());
      return {std::nullopt, EXIT_REFUSED};
    }
    o.demo = *named;
  }
  if (!o.untilEvent.empty()) {
    const auto& known = traceEventNames();
    if (std::find(known.begin(), known.end(), o.untilEvent) == known.end()) {
      std::string list;
      for (const auto& n : known) list += (list.empty() ? "" : ", ") + n;
      std::fprintf(stderr, "quorral: --until: no run writes a trace event named '%s' (%s)\n",
                   engine::printable(o.untilEvent).c_str(), list.c_str());
      return {std::nullopt, EXIT_REFUSED};
    }
  }
  o.check = check->parsed();
  o.edit = edit->parsed();
  if (o.edit && window.empty()) {
    o.windowWidth = 1280;
    o.windowHeight = 800;
  }
  if (o.edit && (o.sandbox || o.demo != Demo::None || !o.level.empty() || o.autoplay || o.watch)) {
    std::fprintf(stderr, "quorral: edit cannot go with --level, --sandbox, --demo, --autoplay or --watch\n");
    return {std::nullopt, EXIT_REFUSED};
  }
  if (o.watch && o.level.empty()) {
    std::fprintf(stderr, "quorral: --watch needs --level FILE\n");
    return {std::nullopt, EXIT_REFUSED};
  }
  if (o.watch && o.headless) {
    std::fprintf(stderr, "quorral: --watch needs a window; drop --headless\n");
    return {std::nullopt, EXIT_REFUSED};
  }
  if (!o.level.empty() && (o.sandbox || o.demo != Demo::None)) {
    std::fprintf(stderr, "quorral: --level cannot go with %s\n", o.sandbox ? "--sandbox" : "--demo");
    return {std::nullopt, EXIT_REFUSED};
  }
  if (o.headless && !o.screenshotPath.empty()) {
    std::fprintf(stderr, "quorral: --screenshot needs a window; drop --headless\n");
    return {std::nullopt, EXIT_REFUSED};
  }
  return {o, EXIT_DONE};
}

}  // namespace app
