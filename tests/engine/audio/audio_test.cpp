// The audio service: the voice budget and its priorities, loops out of earshot, slow motion, pitch
// variation, the sound switch, followed nodes that go, ducking and placing; seen through a backend
// that records what it is told.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/core.h"

namespace {

using namespace engine;

// What a device would have been told: the voices sounding now and their last mix.
class RecordingAudio final : public AudioBackend {
public:
  struct Voice {
    int sound = -1;
    bool loop = false;
    VoiceMix mix;
  };
  std::map<int, Voice>* voices;
  std::vector<int>* loads;  // the sounds handed over, in order
  RecordingAudio(std::map<int, Voice>& v, std::vector<int>& l) : voices(&v), loads(&l) {}
  std::string name() const override { return "recording"; }
  void load(int sound, const std::vector<std::int16_t>& samples) override {
    EXPECT_FALSE(samples.empty());
    loads->push_back(sound);
  }
  void start(int voice, int sound, bool loop, const VoiceMix& mix) override { (*voices)[voice] = {sound, loop, mix}; }
  void set(int voice, const VoiceMix& mix) override { voices->at(voice).mix = mix; }
  void stop(int voice) override { voices->erase(voice); }
  void setMuted(bool) override {}
};

// A tone of `seconds`, playing as told.
Sound tone(const std::string& name, float seconds, SoundSettings settings = {}) {
  Sound s;
  s.name = name;
  Tone t;
  t.length = seconds;
  t.envelope.release = 0;
  s.synth.layers = {t};
  s.synth.loop = settings.loop;
  s.settings = settings;
  return s;
}

struct Rig {
  std::map<int, RecordingAudio::Voice> voices;  // outlives the engine, whose service stops its voices last
  std::vector<int> loads;
  Engine engine;
  Audio& audio = engine.system<Audio>();
  std::vector<std::string> played, stopped;
  Subscription a = audio.onPlayed.listen([this](const SoundReport& r) { played.push_back(r.sound); });
  Subscription b = audio.onStopped.listen([this](const SoundReport& r) { stopped.push_back(r.sound + " " + r.why); });
  Rig() { audio.setBackend(std::make_unique<RecordingAudio>(voices, loads)); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0 / 60);
  }
};

TEST(Audio, SoundsPreparedAheadInPartsAreWhatPlayingWouldRenderHandedOverOnce) {
  Rig r;
  const Sound first = tone("first", 2);
  Sound second = tone("second", 0.25f, {.loop = true});
  second.synth.layers[0].repeats = 8;  // eight soundings, each more than a call's part
  second.synth.layers[0].repeatInterval = 0.25f;
  r.audio.add(first);
  r.audio.add(second);
  ASSERT_TRUE(r.audio.prepareAhead(1));  // the first sound's first part
  ASSERT_TRUE(r.audio.play("first").valid());  // renders the rest itself
  int calls = 0;
  while (r.audio.prepareAhead(4096)) ++calls;
  EXPECT_EQ(calls, 9) << "the second's eight soundings one a call, then its hand-over";
  EXPECT_EQ(r.loads, (std::vector<int>{0, 1}));
  EXPECT_EQ(r.audio.samples("first"), synthesize(first.synth));
  EXPECT_EQ(r.audio.samples("second"), synthesize(second.synth));
  ASSERT_TRUE(r.audio.play("second").valid());
  EXPECT_EQ(r.loads.size(), 2u) << "nothing handed over again";

  r.audio.setBackend(nullptr);  // silent: nothing to render for
  r.audio.add(tone("third", 1));
  EXPECT_FALSE(r.audio.prepareAhead(4096));
}

TEST(Audio, AFullBudgetGivesTheVoiceOfTheLeastImportantOldestSoundToAMoreImportantOne) {
  Rig r;
  r.audio.add(tone("step", 5, {.priority = 10}));
  r.audio.add(tone("shot", 5, {.priority = 50}));
  r.audio.add(tone("blast", 5, {.priority = 90}));
  for (int i = 0; i < kVoices - 1; ++i) ASSERT_TRUE(r.audio.play("shot").valid());
  ASSERT_TRUE(r.audio.play("step").valid());
  EXPECT_EQ(r.audio.voicesNow(), kVoices);

  EXPECT_TRUE(r.audio.play("blast").valid());  // takes the step's voice
  EXPECT_EQ(r.stopped, (std::vector<std::string>{"step cut"}));
  EXPECT_TRUE(r.audio.play("shot").valid());  // an equal: the oldest shot makes way
  EXPECT_EQ(r.stopped.back(), "shot cut");
  const std::size_t before = r.played.size();
  EXPECT_FALSE(r.audio.play("step").valid());  // nothing weaker to take: it is not heard, nor reported
  EXPECT_EQ(r.played.size(), before);
  EXPECT_EQ(r.audio.voicesNow(), kVoices);
  EXPECT_EQ(static_cast<int>(r.voices.size()), kVoices);
}

TEST(Audio, OneShotsEndByTheServicesClockWhichSlowMotionSlowsAndLoopsPlayOn) {
  Rig r;
  r.audio.add(tone("hit", 0.5f));
  r.audio.add(tone("tick", 0.5f, {.timeScaled = false}));
  r.audio.add(tone("rotor", 1, {.loop = true}));
  const Voice hit = r.audio.play("hit"), tick = r.audio.play("tick"), rotor = r.audio.play("rotor");
  r.frames(20);
  r.engine.setTimeScale(0.5f);  // the hit's last 1/6 s of sound now takes 1/3 s
  r.frames(11);
  EXPECT_FALSE(r.audio.playing(tick));
  EXPECT_TRUE(r.audio.playing(hit));
  EXPECT_FLOAT_EQ(r.voices.at(hit.play).mix.pitch, 0.5f);
  r.frames(10);
  EXPECT_FALSE(r.audio.playing(hit));
  EXPECT_TRUE(r.audio.playing(rotor));
  r.engine.setTimeScale(0.05f);  // slow motion lowers pitch two octaves at most
  r.frames(1);
  EXPECT_FLOAT_EQ(r.voices.begin()->second.mix.pitch, kSlowestTimePitch);
  EXPECT_TRUE(r.stopped.empty()) << "a sound that plays to its end is not reported stopped";
  r.audio.stop(rotor);
  EXPECT_EQ(r.stopped, (std::vector<std::string>{"rotor stopped"}));
  EXPECT_TRUE(r.voices.empty());
}

// Each play's pitch as reported, sorted.
std::vector<float> variedPitches() {
  Rig r;
  r.audio.add(tone("thud", 0.1f, {.pitchVariation = 0.1f}));
  std::vector<float> seen;
  auto listen = r.audio.onPlayed.listen([&](const SoundReport& s) { seen.push_back(s.pitch); });
  for (int i = 0; i < 8; ++i) r.audio.play("thud");
  std::sort(seen.begin(), seen.end());
  return seen;
}

TEST(Audio, PitchVariesFromPlayToPlayWithinItsRangeAndTheSameWayInEveryRun) {
  const std::vector<float> seen = variedPitches();
  ASSERT_EQ(seen.size(), 8u);
  EXPECT_GE(seen.front(), 0.9f);
  EXPECT_LE(seen.back(), 1.1f);
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "no two plays alike";
  EXPECT_EQ(variedPitches(), seen);
}

TEST(Audio, TooManyOfOneSoundCutsItsOldestPlay) {
  Rig r;
  r.audio.add(tone("coin", 1, {.maxVoices = 2}));
  const Voice first = r.audio.play("coin"), second = r.audio.play("coin"), third = r.audio.play("coin");
  EXPECT_FALSE(r.audio.playing(first));
  EXPECT_TRUE(r.audio.playing(second));
  EXPECT_TRUE(r.audio.playing(third));
  EXPECT_EQ(r.stopped, (std::vector<std::string>{"coin cut"}));
}

TEST(Audio, TheSoundSwitchOffStopsEverySoundAndPlaysNoneUntilItIsOnAgain) {
  Rig r;
  r.audio.add(tone("music", 4, {.loop = true, .music = true}));
  r.audio.add(tone("hit", 4));
  r.audio.play("music");
  r.audio.play("hit");
  r.audio.setEnabled(false);
  EXPECT_EQ(r.stopped, (std::vector<std::string>{"music off", "hit off"}));
  EXPECT_TRUE(r.voices.empty());
  EXPECT_FALSE(r.audio.play("hit").valid());
  EXPECT_EQ(r.played.size(), 2u);
  r.audio.setEnabled(true);
  EXPECT_TRUE(r.audio.play("hit").valid());
  EXPECT_EQ(r.voices.size(), 1u);
}

// A listener at the origin looking down -Z (the engine's forward), and sounds placed around it.
struct Placed : Rig {
  Node* listener = engine.scene().createNode("Listener");
  Placed() {
    audio.setListener(listener);
    audio.add(tone("rotor", 1, {.loop = true, .fullWithin = 5, .silentBeyond = 25}));
    audio.add(tone("hit", 1, {.fullWithin = 5, .silentBeyond = 25}));
  }
  const RecordingAudio::Voice* voiceOf(Voice v) {
    auto it = voices.find(v.play);
    return it == voices.end() ? nullptr : &it->second;
  }
};

TEST(Audio, APlacedSoundPansToItsSideAndFadesWithDistanceAndALoopOutOfEarshotWaitsWithoutAVoice) {
  Placed r;
  Node* heli = r.engine.scene().createNode("Helicopter");
  heli->setPosition({4, 0, 0});  // to the right, within full volume
  const Voice rotor = r.audio.play("rotor", {.follow = heli});
  r.frames(1);
  ASSERT_NE(r.voiceOf(rotor), nullptr);
  EXPECT_FLOAT_EQ(r.voiceOf(rotor)->mix.pan, 1.0f);
  EXPECT_FLOAT_EQ(r.voiceOf(rotor)->mix.gain, 1.0f);

  heli->setPosition({0, 0, -15});  // ahead, halfway out: a quarter of the volume
  r.frames(1);
  EXPECT_NEAR(r.voiceOf(rotor)->mix.pan, 0.0f, 1e-6f);
  EXPECT_NEAR(r.voiceOf(rotor)->mix.gain, 0.25f, 1e-5f);

  heli->setPosition({-40, 0, 0});  // beyond earshot: it keeps playing, without a voice
  r.frames(1);
  EXPECT_TRUE(r.audio.playing(rotor));
  EXPECT_EQ(r.voiceOf(rotor), nullptr);
  EXPECT_EQ(r.audio.voicesNow(), 0);
  EXPECT_FALSE(r.audio.play("hit", {.at = glm::vec3(0, 0, 30)}).valid()) << "a one-shot out of earshot does not play";

  heli->setPosition({-3, 0, 0});
  r.frames(1);
  ASSERT_NE(r.voiceOf(rotor), nullptr);
  EXPECT_FLOAT_EQ(r.voiceOf(rotor)->mix.pan, -1.0f);

  r.engine.scene().destroy(heli);
  r.frames(1);
  EXPECT_FALSE(r.audio.playing(rotor));
  EXPECT_EQ(r.stopped, (std::vector<std::string>{"rotor gone"}));
}

TEST(Audio, MusicGoesQuieterWhileOtherSoundsAreHeardAndComesBackAfter) {
  Rig r;
  r.audio.add(tone("music", 4, {.loop = true, .music = true}));
  r.audio.add(tone("blast", 0.5f));
  const Voice music = r.audio.play("music");
  r.frames(5);
  EXPECT_FLOAT_EQ(r.voices.at(music.play).mix.gain, 1.0f);
  r.audio.play("blast");
  r.frames(10);
  const float under = r.voices.at(music.play).mix.gain;
  EXPECT_LT(under, 0.5f);
  r.frames(90);  // the blast is over
  EXPECT_FLOAT_EQ(r.voices.at(music.play).mix.gain, 1.0f);
}

TEST(Audio, UnknownSoundsAndStaleHandlesDoNothing) {
  Rig r;
  r.audio.add(tone("hit", 0.1f));
  EXPECT_FALSE(r.audio.play("nothing").valid());
  const Voice v = r.audio.play("hit");
  r.frames(10);
  EXPECT_FALSE(r.audio.playing(v));
  const Voice next = r.audio.play("hit");  // may reuse the play's slot
  r.audio.stop(v);
  r.audio.setPitch(v, 3);
  EXPECT_TRUE(r.audio.playing(next));
  EXPECT_FLOAT_EQ(r.voices.begin()->second.mix.pitch, 1.0f);
  EXPECT_TRUE(r.stopped.empty());
}

}  // namespace
