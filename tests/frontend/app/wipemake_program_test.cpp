// wipemake as a user runs it headless: a scripted mouse, the prompt's name on
// standard input, and the machine left behind.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "kit/command.hpp"

namespace {

using testing_support::bin;
using testing_support::run_command;
using testing_support::ScratchDirectory;

std::string velca(const std::string& arguments) { return bin("velca") + " " + arguments; }

void write_file(const char* name, const std::string& text) { std::ofstream(name) << text; }

std::string read_file(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A known order: the squares clicked backwards from index 255, so that
// square 0 stays unnumbered and square i gets number 256 - i.
std::string backwards_session() {
  std::string script = "# number every square but the first, last to first\n";
  for (int i = 255; i >= 1; --i)
    script += "click " + std::to_string(24 + 16 * (i % 16)) + " " + std::to_string(56 + 16 * (i / 16)) + "\n";
  return script;
}

std::string backwards_pattern() {
  std::string bytes(256, '\0');
  bytes[0] = static_cast<char>(255);
  for (int i = 1; i < 256; ++i) bytes[i] = static_cast<char>(255 - i);
  return bytes;
}

void expect_editor_shut_down(const std::string& state) {
  const std::string registers = run_command(velca("dump --state " + state + " registers")).out;
  EXPECT_NE(registers.find("graphics.display_on=off\n"), std::string::npos);
  EXPECT_NE(registers.find("console.cursor_shown=on\n"), std::string::npos);
  EXPECT_NE(registers.find("console.function_keys_shown=on\n"), std::string::npos);
  std::string palette;
  for (int i = 0; i < 16; ++i) palette += std::to_string(i) + (i == 7 ? " 13 13 13\n" : " 0 0 0\n");
  EXPECT_EQ(run_command(velca("dump --state " + state + " palette")).out, palette);
  // The text screen is clear but for the function-key line.
  const std::string text = run_command(velca("dump --state " + state + " text")).out;
  EXPECT_EQ(text.substr(0, 24), std::string(24, '\n'));
}

TEST(WipemakeProgram, ScriptedSessionWritesTheExpectedFileUnderTheCommandLineName) {
  ScratchDirectory scratch("wipemake-name");
  write_file("session.txt", backwards_session());
  const auto result = run_command(velca("run --headless --state s --mouse-script session.txt wipemake mine.txt"));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(read_file("mine.wpt"), backwards_pattern());
  expect_editor_shut_down("s");
  // The same session replays to the same bytes and the same screen.
  const auto again = run_command(velca("run --headless --state s2 --mouse-script session.txt wipemake mine2"));
  EXPECT_EQ(again.out, result.out);
  EXPECT_EQ(read_file("mine2.wpt"), backwards_pattern());
}

TEST(WipemakeProgram, WithoutANameTheFirstWordTypedIsTheName) {
  ScratchDirectory scratch("wipemake-prompt");
  write_file("session.txt", backwards_session());
  const auto result =
      run_command("printf '\\n   \\n  typed.pat second\\n' | " + velca("run --state s --mouse-script session.txt wipemake"));
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(read_file("typed.wpt"), backwards_pattern());
  expect_editor_shut_down("s");
}

TEST(WipemakeProgram, CancelledSessionWritesNothing) {
  ScratchDirectory scratch("wipemake-cancel");
  write_file("session.txt", "click 30 60\nclick 330 120\nclick 330 180\nreads 1\nclick 0 0\n");
  const auto result = run_command(velca("run --state s --mouse-script session.txt wipemake gone"));
  EXPECT_EQ(result.status, 0);
  EXPECT_FALSE(std::filesystem::exists("gone.wpt"));
  expect_editor_shut_down("s");
}

TEST(WipemakeProgram, WithoutAMouseDriverItStopsWith255AndLeavesTheMessage) {
  ScratchDirectory scratch("wipemake-nomouse");
  const auto result = run_command(velca("run --state s wipemake abc"));
  EXPECT_EQ(result.status, 255);
  const std::string message =
      "\r\n\x83\x7D\x83\x45\x83\x58\x83\x68\x83\x89\x83\x43\x83\x6F\x81\x5B\x82\xAA\x83\x43\x83\x93\x83\x58\x83\x67"
      "\x81\x5B\x83\x8B\x82\xB3\x82\xEA\x82\xC4\x82\xC8\x82\xA2\x82\xE6\x81\x41\x82\xA8\x8C\x5A\x82\xBF\x82\xE1\x82\xF1"
      "\r\n";
  EXPECT_EQ(result.out, "\033[2J\033[>5h\033[>1h" + message + "\033[>5l\033[>1l\a");
  const std::string text = run_command(velca("dump --state s text")).out;
  EXPECT_NE(text.find("マウスドライバーがインストールされてないよ、お兄ちゃん"), std::string::npos);
  const std::string registers = run_command(velca("dump --state s registers")).out;
  EXPECT_NE(registers.find("graphics.display_on=off\n"), std::string::npos);
  EXPECT_NE(registers.find("console.bells=1\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("abc.wpt"));
}

TEST(WipemakeProgram, AScriptThatRunsOutEndsTheRunWith124AndKeepsTheMachine) {
  ScratchDirectory scratch("wipemake-short");
  write_file("session.txt", "click 30 60\n");
  const auto result = run_command(velca("run --state s --mouse-script session.txt wipemake x 2>err.txt"));
  EXPECT_EQ(result.status, 124);
  EXPECT_NE(read_file("err.txt").find("mouse script ended"), std::string::npos);
  // The editing screen as it stood: the grid frame's top-left corner on row 2.
  EXPECT_NE(run_command(velca("dump --state s text")).out.find("┌"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists("x.wpt"));
}

}  // namespace
