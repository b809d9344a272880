// Store: the persistent key-value store of 32-bit integers (saved progress and settings).
//
//   engine::Store store(engine::Store::defaultPath());   // reads the file now; its owner hands it on
//   int coins = store.getInt("Coins", 0);
//   store.setInt("Coins", coins + 10);
//   store.save();                                        // on disk before it returns
//
// The file is plain text, one `Key=value` a line (docs/store.md). A save replaces it atomically and
// durably, so a kill at any instant leaves the old file or the new one. Where storage is made lasting
// later than the replace (the browser's), the platform installs a Persist hook and a save counts as
// saved once that hook reports: unsaved() stays true and onSaved waits until then. A damaged progress
// file is moved aside under a timestamped name with one line on stderr, and the values that could be
// read are kept; anything that is not recognisably a progress file (a folder, a device, a pipe,
// someone else's file at a path the user gave) is refused and left as it is. A lock on the file itself
// (an empty one is put there when nothing is saved yet) keeps a second game from saving over the first:
// it is told, and plays without saving, as does a game that cannot read the file. Keys nobody asked for survive the next save. A Store made without a path
// lives in memory only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/core/event.h"
#include "engine/core/file_read.h"

namespace engine {

class Store {
public:
  // Own: the game's own file in its own folder, so anything damaged there is ours to set aside.
  // Given: a path the user named, where only a file that looks like a progress file is set aside.
  enum class Origin { Own, Given };

  Store() = default;                          // in memory: save() keeps nothing
  explicit Store(std::filesystem::path file, Origin origin = Origin::Own);  // loads the file if there is one
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;
  ~Store();

  // $XDG_DATA_HOME/quorral/progress, else ~/.local/share/quorral/progress, else ./progress.
  static std::filesystem::path defaultPath();

  int getInt(const std::string& key, int defaultValue) const;
  void setInt(const std::string& key, int value);  // keys: printable ASCII, no '=', no spaces
  bool hasKey(const std::string& key) const;

  // Why the path cannot be used at all (a folder, a device, not a progress file); empty when it can.
  // A refused path is left exactly as it was, and save() never writes it.
  const std::string& refusal() const { return refusal_; }
  // False when saving is off for this run: another game holds the file, or it could not be read.
  bool saving() const { return saving_; }

  // Writes every key to the file. False (with a line on stderr) if it could not; the old file stays.
  // Returns false without a word when saving is off (it was said once, at start).
  // With a Persist hook that reports later, true means replaced; saved when onSaved follows.
  bool save();
  bool unsaved() const { return unsaved_; }  // a value changed since the last load or lasting save
  Event<const std::string&, int> onWrite;  // every setInt, saved or not (the trace listens)
  Event<> onSaved;                         // a save reached lasting storage (the trace listens)
  const std::filesystem::path& path() const { return path_; }

  // Makes a replaced file in `folder` last, then calls done(true), or done(false) when it could not;
  // done may be called later, from the platform's event loop. The default syncs the folder at once.
  using Persist = std::function<void(const std::filesystem::path& folder, std::function<void(bool lasting)> done)>;
  void setPersist(Persist persist) { persist_ = std::move(persist); }  // null restores the default

  // Start of the names of the temporary files a save writes before it replaces the real one (a save
  // adds a unique ending).
  static std::filesystem::path tempPathFor(const std::filesystem::path& file);

private:
  void load();
  bool refuseOrStop(const FileRead& f);  // true when the file is not to be used or saved over
  bool lock();
  int createLocked();
  bool stillHolding();
  void removeStaleTemporaries();
  void setAside(const std::string& reason);
  void stopSaving(const std::string& why);
  void saved(bool lasting, std::uint64_t changesSaved);

  std::filesystem::path path_;
  Origin origin_ = Origin::Own;
  std::string refusal_;
  bool saving_ = true;
  std::string lockKey_;  // the lock this store holds a share of; empty when none
  std::map<std::string, std::int32_t> values_;
  bool unsaved_ = false;
  std::uint64_t changes_ = 0;                             // counts the setInts that changed a value
  Persist persist_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // a late Persist report checks it
};

}  // namespace engine
