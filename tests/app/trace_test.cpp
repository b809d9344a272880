// The trace's own bookkeeping over a long run.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "app/trace.h"

namespace {

struct Pinger : engine::Component {
  engine::Event<> ping;
};

// An hour of play starts thousands of components the trace listens to; those gone with their level
// must not stay bound for the rest of the run.
TEST(Trace, ListensToComponentsOnlyWhileTheyLast) {
  engine::Engine engine(1);
  app::Trace trace(engine);
  int heard = 0;
  trace.addBinder([&heard](engine::Component& c, app::Trace& t) {
    if (auto* p = dynamic_cast<Pinger*>(&c)) t.keep(c, p->ping.listen([&heard] { ++heard; }));
  });
  const std::size_t before = trace.kept();
  Pinger* last = nullptr;
  for (int level = 0; level < 100; ++level) {
    std::vector<engine::Node*> made;
    for (int i = 0; i < 20; ++i) {
      made.push_back(engine.scene().createNode("Pinger"));
      last = made.back()->addComponent<Pinger>();
    }
    engine.frame(1.0 / 60);  // they start, and the trace binds them
    if (level < 99)
      for (engine::Node* n : made) engine.scene().destroy(n);
    engine.frame(1.0 / 60);
  }
  EXPECT_LE(trace.kept() - before, 2 * 20u + 64u) << "bindings kept after 2,000 components came and went";
  last->ping.raise();
  EXPECT_EQ(heard, 1) << "the live ones are still heard";
}

// A trace written to a file keeps no copy of its lines in memory; without a file it keeps them all.
TEST(Trace, KeepsItsRecordsInMemoryOnlyWhenItWritesNoFile) {
  engine::Engine engine(1);
  const std::string path = testing::TempDir() + "quorral_trace_test.jsonl";
  engine::Problems problems;
  app::Trace written(engine), kept(engine);
  ASSERT_EQ(written.open(path, problems), app::OutputFile::Opened::Yes) << problems.text();
  for (int i = 0; i < 1000; ++i) {
    written.emit("Test.Event", {{"i", i}});
    kept.emit("Test.Event", {{"i", i}});
  }
  ASSERT_TRUE(written.close(problems)) << problems.text();
  EXPECT_TRUE(written.events().empty());
  EXPECT_EQ(kept.events().size(), 1000u);
  std::ifstream in(path);
  int lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  EXPECT_EQ(lines, 1000);
}

}  // namespace
