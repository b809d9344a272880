// The graphics settings file: a choice remembered across runs, a broken file never used nor lost, and
// each step of quality cheaper than the one above.
#include "app/graphics_settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace app {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(GraphicsFile, RemembersTheChoiceBesideTheProgressFile) {
  const fs::path progress = fs::path(testing::TempDir()) / "graphics_test_progress";
  const GraphicsFile file(graphicsPathFor(progress));
  fs::remove(file.path());
  EXPECT_EQ(file.path().filename(), "graphics_test_progress.graphics");
  EXPECT_FALSE(file.read()) << "nothing chosen yet";
  for (Quality q : {Quality::Low, Quality::Medium, Quality::High}) {
    std::string error;
    ASSERT_TRUE(file.write(q, error)) << error;
    EXPECT_EQ(file.read(), q);
  }
  fs::remove(file.path());
}

TEST(GraphicsFile, ABrokenFileIsReportedNotUsedAndLeftAsItIs) {
  const fs::path path = fs::path(testing::TempDir()) / "graphics_test_broken.graphics";
  for (const std::string text : {"{\"format\": \"quorral-graphics\", \"version\": 1, \"quality\": \"ultra\"}\n",
                                 "{\"format\": \"quorral-progress\", \"version\": 1, \"quality\": \"low\"}\n",
                                 "not json at all"}) {
    std::ofstream(path) << text;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(GraphicsFile(path).read()) << text;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(path.string()), std::string::npos) << said;
    EXPECT_NE(said.find("playing at high quality"), std::string::npos) << said;
    EXPECT_EQ(slurp(path), text);
  }
  fs::remove(path);
}

TEST(GraphicsFile, ANameThatIsNoPlainFileIsNotWrittenThrough) {
  const fs::path dir = fs::path(testing::TempDir()) / "graphics_test_folder.graphics";
  fs::create_directories(dir);
  std::string error;
  EXPECT_FALSE(GraphicsFile(dir).write(Quality::Low, error));
  EXPECT_NE(error.find("not a plain file"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(dir));
  fs::remove_all(dir);
}

TEST(Quality, EachStepDownCostsLessAndTheNamesRoundTrip) {
  using Shadows = engine::RenderSettings::Shadows;
  const QualityLook high = qualityLook(Quality::High), medium = qualityLook(Quality::Medium), low = qualityLook(Quality::Low);
  EXPECT_EQ(high.render.shadows, Shadows::Soft);
  EXPECT_EQ(medium.render.shadows, Shadows::Hard);
  EXPECT_EQ(low.render.shadows, Shadows::Off);
  EXPECT_GT(high.dressing, medium.dressing);
  EXPECT_GT(medium.dressing, low.dressing);
  EXPECT_EQ(cheaper(Quality::High), Quality::Medium);
  EXPECT_EQ(cheaper(Quality::Medium), Quality::Low);
  EXPECT_FALSE(cheaper(Quality::Low));
  for (Quality q : {Quality::Low, Quality::Medium, Quality::High}) EXPECT_EQ(parseQuality(qualityName(q)), q);
  EXPECT_FALSE(parseQuality("ultra"));
}

}  // namespace
}  // namespace app
