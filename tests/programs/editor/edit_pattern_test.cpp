#include <gtest/gtest.h>

#include "editor_session.hpp"
#include "files/failure.hpp"

namespace {

using namespace editor_testing;

// "■" on the text screen: the left cell of a filled square.
const int kScriptEnded = frontend::exit_status(frontend::FailureKind::script_ended);
constexpr uint16_t kFilledLeft = 0x2302;
// "中止しちゃうけどいいの？" starts with "中", JIS 4366h.
constexpr uint16_t kQuestionFirstCell = 0x6623;

bool square_filled(const pc98::MachineState& state, int column, int row) {
  return text_cell(state, 2 * column + 2, row + 3) == kFilledLeft;
}

TEST(EditPattern, GridBoundsAreStrict) {
  const struct {
    int x, y;
    int numbered_column, numbered_row;  // -1: nothing numbered
  } cases[] = {
      {17, 49, 0, 0},    {16, 49, -1, -1},  {17, 48, -1, -1},
      {271, 303, 15, 15}, {272, 303, -1, -1}, {271, 304, -1, -1},
  };
  for (const auto& c : cases) {
    const SessionResult r = run_session("click " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n");
    EXPECT_EQ(r.status, kScriptEnded);
    const bool hit = c.numbered_column >= 0;
    EXPECT_EQ(last_flag(r.console), hit ? 2 : 1) << c.x << "," << c.y;
    if (hit) {
      EXPECT_FALSE(square_filled(*r.final_state, c.numbered_column, c.numbered_row));
    }
  }
}

TEST(EditPattern, CancelButtonBoundsAreStrictAndReachPastItsText) {
  const struct {
    int x, y;
    bool opens;
  } cases[] = {
      {330, 120, true},  {399, 127, true},  {321, 113, true},  {320, 120, false},
      {400, 120, false}, {330, 112, false}, {330, 128, false},
  };
  for (const auto& c : cases) {
    // The question, if it opens, waits for a press that never comes: the script ends inside it.
    const SessionResult r = run_session("click " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n");
    EXPECT_EQ(text_cell(*r.final_state, 40, 10) == kQuestionFirstCell, c.opens) << c.x << "," << c.y;
  }
}

TEST(EditPattern, FinishedSessionSavesEveryStepOnceAndTheLastFlagShownIs255) {
  const SessionResult r = run_session(click_every_square());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.saved, identity_pattern());
  EXPECT_EQ(last_flag(r.console), 255);
}

TEST(EditPattern, DraggingNumbersEachSquareEnteredOnceInOrder) {
  // Down on (0,0), drag over (1,0), (2,0), then back over (1,0).
  const std::string drag = "move " + square(0, 0) + "\ndown left\nreads 3\nmove " + square(1, 0) + "\nreads 2\nmove " +
                           square(2, 0) + "\nreads 1\nmove " + square(1, 0) + "\nreads 1\nup left\nreads 1\n";
  const SessionResult r = run_session(drag + click_every_square());
  EXPECT_EQ(r.saved, identity_pattern());
}

TEST(EditPattern, AFastDragNumbersOnlyTheSquaresThatWereRead) {
  const std::string drag =
      "move " + square(0, 0) + "\ndown left\nreads 1\nmove " + square(3, 0) + "\nreads 1\nup left\nreads 1\n";
  const SessionResult r = run_session(drag + click_every_square());
  ASSERT_EQ(r.saved.size(), 256u);
  EXPECT_EQ(r.saved[0], 0);
  EXPECT_EQ(r.saved[3], 1);
  EXPECT_EQ(r.saved[1], 2);
  EXPECT_EQ(r.saved[2], 3);
  EXPECT_EQ(r.saved[4], 4);
}

TEST(EditPattern, BothButtonsActAsTheLeftAlone) {
  const std::string both = "move " + square(5, 0) + "\ndown left\ndown right\nreads 1\nup left\nup right\nreads 1\n";
  const SessionResult r = run_session(click_square(0, 0) + both + click_every_square());
  ASSERT_EQ(r.saved.size(), 256u);
  EXPECT_EQ(r.saved[0], 0);
  EXPECT_EQ(r.saved[5], 1);  // numbered, and the right button took nothing back
}

TEST(EditPattern, RightButtonTakesBackTheHighestNumberOnce) {
  // Squares 0-3 get 1-4 (flag 5); a held right press takes back only 4.
  std::string script;
  for (int i = 0; i < 4; ++i) script += click_square(i, 0);
  script += "move " + square(9, 9) + "\ndown right\nreads 4\nup right\nreads 1\n";
  script += click_square(5, 0);  // gets 4 again
  const SessionResult r = run_session(script + click_every_square());
  const std::vector<unsigned char> expected_start = {0, 1, 2, 4, 5, 3, 6, 7};
  ASSERT_EQ(r.saved.size(), 256u);
  EXPECT_EQ(std::vector<unsigned char>(r.saved.begin(), r.saved.begin() + 8), expected_start);
  EXPECT_EQ(r.saved[255], 255);
}

TEST(EditPattern, RightButtonWithNothingToTakeBackStillWaitsForTheRelease) {
  // The first read sees the press; the wait then reads 2 more held and 1 released.
  const SessionResult held = run_session("move 500 300\ndown right\nreads 3\nup right\nreads 1\n");
  EXPECT_EQ(last_flag(held.console), 1);
  // The same press answered with one read fewer leaves the wait reading: the script ends inside it
  // and no further "flag=" is written after the press.
  const size_t flags_held = std::count(held.console.begin(), held.console.end(), '=');
  const SessionResult short_script = run_session("move 500 300\ndown right\nreads 3\n");
  EXPECT_LT(std::count(short_script.console.begin(), short_script.console.end(), '='), flags_held);
}

TEST(EditPattern, TakingBackDoesNotForgetTheLastSquare) {
  // (0,0) gets 1 and is taken back; clicking it again does nothing until the
  // left button has been down in another square.
  const std::string right_click = "move 500 300\ndown right\nreads 1\nup right\nreads 1\n";
  const std::string script = click_square(0, 0) + right_click + click_square(0, 0) + click_square(1, 0) + click_square(0, 0);
  const SessionResult r = run_session(script + click_every_square());
  ASSERT_EQ(r.saved.size(), 256u);
  EXPECT_EQ(r.saved[1], 0);
  EXPECT_EQ(r.saved[0], 1);
  EXPECT_EQ(r.saved[2], 2);
}

TEST(EditPattern, CancelQuestionRowElevenCancelsRowTwelveGoesOn) {
  const std::string open = click_square(0, 0) + "click 330 120\n";
  const SessionResult yes = run_session(open + "click 330 180\nreads 1\nclick 100 100\n");
  // Cancelled: the closing press ends the editor at once (on the grid, it
  // would have numbered a square and read on), and nothing is saved.
  EXPECT_EQ(yes.status, 0);
  EXPECT_FALSE(yes.saved_exists);

  const SessionResult no = run_session(open + "click 330 200\n" + click_every_square());
  EXPECT_EQ(no.saved, identity_pattern());
}

TEST(EditPattern, QuestionConfinesThePointerToTheAnswers) {
  // A press far above the answers is clamped into row 11: yes.
  const SessionResult r = run_session("click 330 120\nclick 10 10\nreads 1\nclick 100 100\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.saved_exists);
  EXPECT_EQ(r.final_state->mouse.min_x, 0);  // the limits are whole again afterwards
  EXPECT_EQ(r.final_state->mouse.max_y, 399);
}

TEST(EditPattern, AnswerWithTheRightButtonStillDownTakesBackInTheNextPass) {
  const std::string script = click_square(0, 0) + click_square(1, 0) + "click 330 120\n" +
                             "move 330 200\ndown right\nreads 3\nup right\nreads 1\n";
  const SessionResult r = run_session(script);
  EXPECT_EQ(last_flag(r.console), 2);  // 3 before the question, 2 after the take-back
}

TEST(EditPattern, CancelEndingWaitsForTheAnsweringButtonToBeReleased) {
  // Answer "yes" and keep the button down: the ending must not take it as the final click.
  const SessionResult r = run_session("click 330 120\nmove 330 180\ndown left\nreads 5\n");
  EXPECT_EQ(r.status, kScriptEnded);
  EXPECT_FALSE(r.saved_exists);
}

}  // namespace
