#include "game/content/feedback_archetype.h"

namespace Quorral::content {

namespace {
constexpr engine::Range SECONDS{0, 10};
constexpr engine::Range SHARE{0, 1};
constexpr engine::Range SPEED{0, 100};  // metres per second

FeedbackTuning::Kick readKick(engine::DataReader& r, std::string_view key, FeedbackTuning::Kick kick) {
  r.child(key, [&](engine::DataReader& k) {
    kick.metres = k.number("metres", kick.metres, {0, 2});
    kick.degrees = k.number("degrees", kick.degrees, {0, 20});
  });
  return kick;
}
}  // namespace

FeedbackArchetype readFeedbackArchetype(engine::DataReader& r) {
  FeedbackArchetype archetype;
  GameScreenTiming& t = archetype.timing;
  FeedbackTuning& a = archetype.feedback;
  r.allowNotes();
  t.victoryDelay = r.number("victoryDelay", t.victoryDelay, SECONDS);
  t.losingDelay = r.number("losingDelay", t.losingDelay, SECONDS);
  r.child("lossFlash", [&](engine::DataReader& f) {
    a.lossFlash.colour = f.colour("colour", a.lossFlash.colour);
    a.lossFlash.opacity = f.number("opacity", a.lossFlash.opacity, SHARE);
    a.lossFlash.rise = f.number("rise", a.lossFlash.rise, SECONDS);
    a.lossFlash.fade = f.number("fade", a.lossFlash.fade, SECONDS);
  });
  a.hitFlashSeconds = r.number("hitFlashSeconds", a.hitFlashSeconds, SECONDS);
  a.blastKick = readKick(r, "blastKick", a.blastKick);
  a.impactKick = readKick(r, "impactKick", a.impactKick);
  a.heavySpeed = r.number("heavySpeed", a.heavySpeed, SPEED);
  a.kickSeconds = r.number("kickSeconds", a.kickSeconds, {0.01, 10});
  a.kickSwings = r.integer("kickSwings", a.kickSwings, {0, 20});
  return archetype;
}

std::optional<FeedbackArchetype> loadFeedbackArchetype(const std::string& path, engine::Problems& problems) {
  const std::size_t before = problems.count();
  FeedbackArchetype a;
  if (auto doc = engine::loadDataFile(path, problems)) {
    engine::DataReader r(*doc, problems);
    a = readFeedbackArchetype(r);
    r.finish();
  }
  if (problems.count() > before) return std::nullopt;
  return a;
}

}  // namespace Quorral::content
