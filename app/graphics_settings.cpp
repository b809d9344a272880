#include "app/graphics_settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/data/data.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr const char* FORMAT = "quorral-graphics";
constexpr int VERSION = 1;

constexpr std::pair<std::string_view, Quality> NAMES[] = {
    {"low", Quality::Low}, {"medium", Quality::Medium}, {"high", Quality::High}};

}  // namespace

std::optional<Quality> parseQuality(std::string_view name) {
  for (const auto& [text, quality] : NAMES)
    if (text == name) return quality;
  return std::nullopt;
}

const char* qualityName(Quality quality) {
  for (const auto& [text, q] : NAMES)
    if (q == quality) return text.data();
  return "high";
}

QualityLook qualityLook(Quality quality) {
  using Shadows = engine::RenderSettings::Shadows;
  switch (quality) {
    case Quality::Low: return {{Shadows::Off, false, 0.75f}, 0.3f};
    case Quality::Medium: return {{Shadows::Hard, true, 1.0f}, 0.6f};
    case Quality::High: break;
  }
  return {{Shadows::Soft, true, 1.0f}, 1.0f};
}

std::optional<Quality> cheaper(Quality quality) {
  if (quality == Quality::High) return Quality::Medium;
  if (quality == Quality::Medium) return Quality::Low;
  return std::nullopt;
}

fs::path graphicsPathFor(const fs::path& progress) {
  fs::path p = progress;
  p += ".graphics";
  return p;
}

std::optional<Quality> GraphicsFile::read() const {
  std::error_code ec;
  if (!fs::exists(path_, ec)) return std::nullopt;
  engine::Problems problems;
  std::optional<Quality> quality;
  if (auto doc = engine::loadDataFile(path_.string(), problems)) {
    engine::DataReader r(*doc, problems);
    if (r.text("format", std::nullopt) != FORMAT) r.fail("format", std::string("expected \"") + FORMAT + "\"");
    r.integer("version", std::nullopt, {VERSION, VERSION});
    quality = r.enumeration("quality", {NAMES[0], NAMES[1], NAMES[2]}, engine::required);
    r.finish();
  }
  if (!problems.any()) return quality;
  std::fprintf(stderr, "%s\nquorral: the graphics settings were not read; playing at high quality\n", problems.text().c_str());
  return std::nullopt;
}

bool GraphicsFile::write(Quality quality, std::string& error) const {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path_, ec);
  if (!ec && fs::exists(status) && !fs::is_regular_file(status)) {
    error = path_.string() + ": not a plain file; the graphics settings are not saved there";
    return false;
  }
  const std::string text = std::string("{\"format\": \"") + FORMAT + "\", \"version\": " + std::to_string(VERSION) +
                           ", \"quality\": \"" + qualityName(quality) + "\"}\n";
  fs::path tmp = path_;
  tmp += ".tmp-" + std::to_string(::getpid());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = path_.string() + ": cannot save the graphics settings: " + std::strerror(errno);
    return false;
  }
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  const int saved = errno;
  ::close(fd);
  if (!written || ::rename(tmp.c_str(), path_.c_str()) != 0) {
    error = path_.string() + ": cannot save the graphics settings: " + std::strerror(written ? errno : saved);
    fs::remove(tmp, ec);
    return false;
  }
  return true;
}

}  // namespace app
