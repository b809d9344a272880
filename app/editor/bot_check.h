// BotCheck: "Can the bot win it?". `quorral balance` plays a copy of the level in a process of its own
// (the game keeps process-wide state, and the editor's window must not wait), and its row of the table
// comes back when it is done: wins of tries, mean and worst seconds, throws, catches, deaths.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <sys/types.h>

namespace app::editor {

class BotCheck {
public:
  ~BotCheck();
  // Starts `quorral balance LEVEL --tries N --seed S` with the given executable; false with `why` set.
  bool start(const std::string& executable, const std::string& level, int tries, unsigned long long seed, std::string& why);
  // Reads what has come; true once the run has ended (then row() and won() tell how).
  bool poll();
  bool running() const { return pid_ > 0; }
  const std::string& header() const { return header_; }
  const std::string& row() const { return row_; }  // the level's row, or what went wrong
  std::optional<int> wins() const { return wins_; }
  // The row's cells by their column's name ("wins": "3/3", "mean s": "17.0", ...); none when it failed.
  std::vector<std::pair<std::string, std::string>> cells() const;
  int tries() const { return tries_; }

private:
  void finish();
  pid_t pid_ = -1;
  int fd_ = -1;
  std::string out_, level_, header_, row_;
  std::optional<int> wins_;
  int tries_ = 0;
};

}  // namespace app::editor
