// FeedbackArchetype: how the picture answers what happens, read from data/archetypes/feedback.json: the
// result windows' delays (GameScreenTiming) and the flashes and kicks (FeedbackTuning). Every
// field may be left out and keeps its default.
//
//   engine::Problems problems;
//   auto tuning = content::loadFeedbackArchetype(content::dataPath("archetypes/feedback.json"), problems);
#pragma once

#include <optional>
#include <string>

#include "engine/data/data.h"
#include "game/content/game_screen.h"
#include "game/feedback/feedback_tuning.h"

namespace Quorral::content {

struct FeedbackArchetype {
  GameScreenTiming timing;
  FeedbackTuning feedback;
};

FeedbackArchetype readFeedbackArchetype(engine::DataReader& r);

// Nullopt when the file is missing or has problems, which are added to `problems`.
std::optional<FeedbackArchetype> loadFeedbackArchetype(const std::string& path, engine::Problems& problems);

}  // namespace Quorral::content
