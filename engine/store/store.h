// Store: the persistent key-value store of 32-bit integers (saved progress and settings).
//
//   engine::Store store(engine::Store::defaultPath());   // reads the file now; its owner hands it on
//   int coins = store.getInt("Coins", 0);
//   store.setInt("Coins", coins + 10);
//   store.save();                                        // on disk before it returns
//
// The file is plain text, one `Key=value` a line (docs/store.md). A save replaces it atomically and
// durably, so a kill at any instant leaves the old file or the new one. A damaged or unreadable file is
// moved aside under a timestamped name with one line on stderr, and the values that could be read are
// kept. Keys nobody asked for survive the next save. A Store made without a path lives in memory only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "engine/core/event.h"

namespace engine {

class Store {
public:
  Store() = default;                          // in memory: save() keeps nothing
  explicit Store(std::filesystem::path file);  // loads the file if there is one
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;
  ~Store();

  // $XDG_DATA_HOME/quorral/progress, else ~/.local/share/quorral/progress, else ./progress.
  static std::filesystem::path defaultPath();

  int getInt(const std::string& key, int defaultValue) const;
  void setInt(const std::string& key, int value);  // keys: printable ASCII, no '=', no spaces
  bool hasKey(const std::string& key) const;

  // Writes every key to the file. False (with a line on stderr) if it could not; the old file stays.
  bool save();
  bool unsaved() const { return unsaved_; }
  Event<const std::string&, int> onWrite;  // every setInt, saved or not (the trace listens)  // a value changed since the last save or load
  const std::filesystem::path& path() const { return path_; }

  // Name of the temporary file a save writes before it replaces the real one.
  static std::filesystem::path tempPathFor(const std::filesystem::path& file);

private:
  void load();
  void setAside(const std::string& reason);

  std::filesystem::path path_;
  std::map<std::string, std::int32_t> values_;
  bool unsaved_ = false;
};

}  // namespace engine
