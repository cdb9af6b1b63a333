// SPDX-License-Identifier: MIT
// The demo issue's two modules, composed from their sources: each is compact,
// two to three minutes long, and runs the same course of orders and rows in
// our player (mp64play --card none --log-rows) as in Debian's libopenmpt.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/compose/openmpt_course.h"
#include "tools/compose/module_build.h"
#include "tools/compose/parse_song.h"
#include "tools/compose/song_length.h"

namespace compose {
namespace {

namespace fs = std::filesystem;

// Builds the song named by the test parameter into S3M bytes, writes them to a temporary folder
// and runs the MP64PLAY program on that file, whose row log gives the player's course. That course
// is held against two others: the length first_pass_length works out from the module, and the rows
// and times openmpt_course gets from the same bytes. The folder object has to outlive the player's
// run, because the module and its log both lie in it and go with it.
struct Folder {
  fs::path path;
  Folder() {
    // mkdtemp writes the chosen name over the six X's, so the template must be a string of our own
    // that can be changed.
    std::string tmpl = (fs::temp_directory_path() / "mp64-compose-test-XXXXXX").string();
    if (mkdtemp(tmpl.data())) path = tmpl;
  }
  ~Folder() {
    // With an error code remove_all reports a failed removal there instead of throwing from a
    // destructor.
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
};

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct PlayerRow {
  int order, row;
  double seconds;
};

// Our player's rows up to the first return to order 0: the first pass, and
// the time at which the second begins.
std::vector<PlayerRow> player_first_pass(const fs::path& module, double seconds, double& length) {
  const fs::path log = module.string() + ".rows";
  const std::string command = std::string(MP64PLAY) + " " + module.string() +
                              " --card none --seconds " + std::to_string(seconds) + " --log-rows " +
                              log.string() + " 2>/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::istringstream in(read_text(log));
  std::vector<PlayerRow> rows;
  // Stays -1 when the log holds no return to order 0; the caller tests for that.
  length = -1;
  bool left_order_0 = false;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    int order = 0, pattern = 0, row = 0;
    unsigned long long frame = 0;
    if (!(fields >> order >> pattern >> row >> frame)) continue;
    // The song begins in order 0, so a row there is a return only once a higher order has been
    // seen.
    if (order > 0) left_order_0 = true;
    if (left_order_0 && order == 0) {
      // The log counts frames at 22050 a second: frame 3307500 is 150 seconds. The returning row
      // belongs to the second pass and is not added.
      length = double(frame) / 22050.0;
      break;
    }
    rows.push_back({order, row, double(frame) / 22050.0});
  }
  return rows;
}

class IssueModules : public ::testing::TestWithParam<const char*> {};

TEST_P(IssueModules, CompactTwoToThreeMinutesAndTheSameCourseInBothPlayers) {
  const fs::path source = fs::path(MP64_SOURCE_DIR) / "issue" / "music" / GetParam();
  const std::string text = read_text(source);
  ASSERT_FALSE(text.empty()) << source;
  const s3m::Module module = build_module(parse_song(text, source.string()), source.parent_path());
  const std::vector<uint8_t> bytes = s3m::write_s3m(module);
  EXPECT_LT(bytes.size(), 150u * 1024);
  const double planned = first_pass_length(module).seconds();
  EXPECT_GE(planned, 120.0);
  EXPECT_LE(planned, 180.0);

  Folder f;
  const fs::path file = f.path / "module.s3m";
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the player opens it.
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  double ours = 0;
  // Five seconds beyond the planned end let the log reach the return to order 0.
  const std::vector<PlayerRow> rows = player_first_pass(file, planned + 5, ours);
  ASSERT_GT(ours, 0) << "the player never came back to order 0";
  EXPECT_NEAR(ours, planned, 0.01);  // the composer's own count agrees with the player

  const auto theirs = testing::openmpt_course(bytes);
  ASSERT_TRUE(theirs.has_value()) << "libopenmpt does not load the module";
  EXPECT_NEAR(theirs->duration, ours, 0.5);
  // Compares the part both courses have, so a parting of ways is reported at its first row and not
  // merely as a difference in count.
  for (size_t i = 0; i < rows.size() && i < theirs->rows.size(); ++i) {
    const testing::CourseRow& t = theirs->rows[i];
    ASSERT_EQ(t.order, rows[i].order) << "row step " << i;
    ASSERT_EQ(t.row, rows[i].row) << "row step " << i << " of order " << t.order;
    ASSERT_NEAR(t.seconds, rows[i].seconds, 0.5) << "row step " << i;
  }
  EXPECT_EQ(theirs->rows.size(), rows.size());
  // Only when libopenmpt's list is longer is there an entry at rows.size() to name.
  if (theirs->rows.size() > rows.size())
    ADD_FAILURE() << "libopenmpt goes on with order " << theirs->rows[rows.size()].order << " row "
                  << theirs->rows[rows.size()].row;
}

INSTANTIATE_TEST_SUITE_P(compose, IssueModules, ::testing::Values("module1.mus", "module2.mus"));

}  // namespace
}  // namespace compose
