// The data reader on any bytes: every kind of field read from whatever the file holds, never a crash.
#include "engine/data/data.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Problems problems;
  auto doc = engine::parseDataText(fuzz::text(data, size), "fuzz.json", problems);
  if (!doc) return 0;
  engine::DataReader r(*doc, problems);
  r.allowNotes();
  r.number("n", 1.0f, {0, 10});
  r.integer("i", 0, {-5, 5});
  r.boolean("b", false);
  r.text("t", "");
  r.vec3("v", glm::vec3(0));
  r.colour("c", glm::vec4(1));
  r.mask("m", 0u);
  r.reference("f", "data", std::string("x.json"));
  r.child("o", [](engine::DataReader& o) { o.number("n", engine::required); });
  r.array("a", [](engine::DataReader& item, std::size_t) {
    item.asNumbers(1, 4);
    item.asInteger();
  }, false);
  r.entries("e", [](const std::string&, engine::DataReader& v) { v.asText(); }, false);
  r.finish();
  (void)problems.text();
  return 0;
}
