#include "cli/docs/completion_script.hpp"

#include <map>
#include <sstream>

namespace frontend {
namespace {

std::string joined(const std::vector<std::string>& words, const char* between = " ") {
  std::string out;
  for (const std::string& word : words) out += (out.empty() ? "" : between) + word;
  return out;
}

// The set a value is checked against ("{text,palette,…}" in CLI11's words), if any.
std::vector<std::string> choices_of(CLI::Option& option) {
  for (int index = 0;; ++index) {
    CLI::Validator* validator = nullptr;
    try {
      validator = option.get_validator(index);
    } catch (const CLI::OptionNotFound&) {
      return {};
    }
    const std::string set = validator->get_description();
    if (set.size() < 2 || set.front() != '{' || set.back() != '}') continue;
    std::vector<std::string> words;
    std::istringstream items(set.substr(1, set.size() - 2));
    for (std::string item; std::getline(items, item, ',');) words.push_back(item);
    return words;
  }
}

std::string words_kind(const std::vector<std::string>& words) { return "words " + joined(words); }

// What an option's value is: file, dir, pattern, words …, or value (nothing to offer).
std::string value_kind(CLI::Option& option) {
  const std::string text = option.get_option_text();
  if (text == "FILE") return "file";
  if (text == "DIR") return "dir";
  if (text == "NAME") return "pattern";
  if (text.find('|') != std::string::npos) {
    std::string words = text;
    for (char& c : words)
      if (c == '|') c = ' ';
    return "words " + words;
  }
  const std::vector<std::string> choices = choices_of(option);
  return choices.empty() ? "value" : words_kind(choices);
}

// What each operand is, in order; a trailing * repeats the last.
std::string operand_kinds(CLI::App& command) {
  if (command.get_prefix_command()) return "program";
  std::vector<std::string> kinds;
  for (CLI::Option* operand : command.get_options([](CLI::Option* o) { return o->get_positional(); })) {
    const std::string name = operand->get_name(true);
    const std::vector<std::string> choices = choices_of(*operand);
    const bool repeats = operand->get_items_expected_max() > 1;
    if (!choices.empty()) {
      kinds.push_back(words_kind(choices));
    } else if (name == "COMMAND") {
      kinds.push_back("command");
    } else if (name.rfind("NAME", 0) == 0) {
      kinds.push_back("pattern");
      if (name != "NAME") kinds.push_back("file");  // NAME OUT: a name, then files
    } else {
      kinds.push_back("file");
    }
    if (repeats) kinds.back() += "*";
  }
  return joined(kinds, ";");
}

struct Tables {
  std::map<std::string, std::string> commands, options, values, operands;
};

void gather(CLI::App& command, const std::string& path, Tables& tables) {
  std::vector<std::string> below, options;
  for (CLI::App* sub : command.get_subcommands([](CLI::App*) { return true; })) below.push_back(sub->get_name());
  for (CLI::Option* option : command.get_options([](CLI::Option* o) { return o->nonpositional(); })) {
    const std::string names = option->get_name(false, true);
    std::istringstream each(names);
    for (std::string name; std::getline(each, name, ',');) {
      options.push_back(name);
      if (option->get_items_expected_max() != 0) tables.values[path + " " + name] = value_kind(*option);
    }
  }
  if (!below.empty()) tables.commands[path] = joined(below);
  tables.options[path] = joined(options);
  const std::string operands = operand_kinds(command);
  if (!operands.empty()) tables.operands[path] = operands;
  for (CLI::App* sub : command.get_subcommands([](CLI::App*) { return true; }))
    gather(*sub, path + " " + sub->get_name(), tables);
}

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string array(const char* name, const std::map<std::string, std::string>& entries) {
  std::string out = std::string("declare -gA ") + name + "=(\n";
  for (const auto& [key, value] : entries) out += "  [" + quoted(key) + "]=" + quoted(value) + "\n";
  return out + ")\n";
}

// A program's operands from its usage line: NAME a pattern, N a wait digit.
std::string program_operands(const std::string& usage) {
  std::vector<std::string> kinds;
  std::istringstream words(usage);
  std::string word;
  words >> word;  // the program
  while (words >> word) {
    std::string bare;
    for (const char c : word)
      if (c != '[' && c != ']') bare += c;
    kinds.push_back(bare == "NAME" ? "pattern" : bare == "N" ? "words 0 1 2 3 4 5 6 7 8 9" : "value");
  }
  return joined(kinds, ";");
}

// velca's own options other than help and version, which it takes wherever
// they stand (-q); offered after every command, where they are not listed.
std::string everywhere(CLI::App& velca) {
  std::vector<std::string> names;
  for (CLI::Option* option : velca.get_options([](CLI::Option* o) { return o->nonpositional(); })) {
    const std::string name = option->get_name();
    if (name == "--help" || name == "--help-all" || name == "--version") continue;
    std::istringstream each(option->get_name(false, true));
    for (std::string one; std::getline(each, one, ',');) names.push_back(one);
  }
  return joined(names);
}

constexpr const char* kFunctions = R"BASH(
# The candidates of one kind of word for the word being completed.
_velca_offer() {  # KIND CUR
  case $1 in
    file) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -f -- "$2")) ;;
    dir) compopt -o filenames 2>/dev/null; COMPREPLY=($(compgen -d -- "$2")) ;;
    pattern)
      compopt -o filenames 2>/dev/null
      COMPREPLY=($(compgen -W "$_velca_bundled_patterns" -- "$2") $(compgen -f -X '!*.[wW][pP][tT]' -- "$2") $(compgen -d -- "$2")) ;;
    words\ *) COMPREPLY=($(compgen -W "${1#words }" -- "$2")) ;;
    *) COMPREPLY=() ;;
  esac
}

# The kind of operand number N (from 0) in a list "a;b;c*", whose last repeats when starred.
_velca_operand_kind() {  # LIST N
  local IFS=';' kinds
  read -ra kinds <<<"$1"
  local count=${#kinds[@]}
  ((count == 0)) && return
  if (($2 < count)); then
    echo "${kinds[$2]%\*}"
  elif [[ ${kinds[count-1]} == *\* ]]; then
    echo "${kinds[count-1]%\*}"
  fi
}

_velca_words_of_line() {  # sets cur, words, cword, keeping VALUE:WITH:COLONS and --opt=value whole
  if declare -F _get_comp_words_by_ref >/dev/null; then
    _get_comp_words_by_ref -n =: cur words cword
  else
    cur=${COMP_WORDS[COMP_CWORD]} words=("${COMP_WORDS[@]}") cword=$COMP_CWORD
  fi
}

_velca_finish() {  # a candidate with a colon replaces only what follows the colon
  declare -F __ltrim_colon_completions >/dev/null && __ltrim_colon_completions "$1"
  return 0
}

_velca() {
  local cur words cword
  _velca_words_of_line
  local path=velca i word kind program="" operands=()
  for ((i = 1; i < cword; i++)); do
    word=${words[i]}
    if [[ -n $program ]]; then
      operands+=("$word")
      continue
    fi
    if [[ $word == -- && ${_velca_operands[$path]-} == program ]]; then
      program=${words[i+1]-}
      ((i++))
      continue
    fi
    if [[ $word == -?* ]]; then
      [[ $word == *=* ]] && continue
      kind=${_velca_values["$path $word"]-${_velca_values["velca $word"]-}}
      [[ -n $kind ]] && ((i++))
      continue
    fi
    if ((${#operands[@]} == 0)) && [[ " ${_velca_commands[$path]-} " == *" $word "* ]]; then
      path+=" $word"
      continue
    fi
    if [[ ${_velca_operands[$path]-} == program ]]; then
      program=$word
      continue
    fi
    operands+=("$word")
  done

  if [[ -n $program ]]; then
    _velca_offer "$(_velca_operand_kind "${_velca_program_operands[$program]-}" ${#operands[@]})" "$cur"
    return
  fi
  if [[ $cur == -?*=* ]]; then
    kind=${_velca_values["$path ${cur%%=*}"]-${_velca_values["velca ${cur%%=*}"]-}}
    _velca_offer "$kind" "${cur#*=}"
    return
  fi
  local previous=${words[cword-1]}
  if ((cword > 1)) && [[ $previous == -?* && $previous != *=* ]]; then
    kind=${_velca_values["$path $previous"]-${_velca_values["velca $previous"]-}}
    if [[ -n $kind ]]; then
      _velca_offer "$kind" "$cur"
      _velca_finish "$cur"
      return
    fi
  fi
  if [[ $cur == -* ]]; then
    local anywhere=$_velca_everywhere
    [[ $path == velca ]] && anywhere=""
    COMPREPLY=($(compgen -W "${_velca_options[$path]-} $anywhere" -- "$cur"))
    return
  fi
  if ((${#operands[@]} == 0)) && [[ -n ${_velca_commands[$path]-} ]]; then
    COMPREPLY=($(compgen -W "${_velca_commands[$path]}" -- "$cur"))
    return
  fi
  kind=$(_velca_operand_kind "${_velca_operands[$path]-}" ${#operands[@]})
  case $kind in
    program) COMPREPLY=($(compgen -W "${!_velca_program_operands[*]}" -- "$cur")) ;;
    command)  # the commands below those named so far: velca help pattern <TAB>
      local below=velca
      for word in "${operands[@]}"; do below+=" $word"; done
      COMPREPLY=($(compgen -W "${_velca_commands[$below]-}" -- "$cur")) ;;
    *) _velca_offer "$kind" "$cur" ;;
  esac
  _velca_finish "$cur"
}

_velca_program() {  # wipeplay NAME [N], wipemake [NAME]: --help and --version, then the program's own words
  local cur words cword
  _velca_words_of_line
  if ((cword == 1)) && [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "--help --version" -- "$cur"))
    return
  fi
  _velca_offer "$(_velca_operand_kind "${_velca_program_operands[${words[0]##*/}]-}" $((cword - 1)))" "$cur"
}

complete -F _velca velca
complete -F _velca_program wipeplay wipemake
)BASH";

}  // namespace

std::string completion_script(CLI::App& velca, const std::vector<std::string>& bundled_patterns,
                              const std::vector<ProgramUsage>& programs) {
  Tables tables;
  gather(velca, velca.get_name(), tables);
  std::map<std::string, std::string> program_operand_kinds;
  for (const ProgramUsage& program : programs) program_operand_kinds[program.program] = program_operands(program.usage);
  return "# bash completion for velca, wipeplay and wipemake.\n"
         "# Written at build time from velca's own command definitions and the programs' usage lines.\n\n" +
         array("_velca_commands", tables.commands) + array("_velca_options", tables.options) +
         array("_velca_values", tables.values) + array("_velca_operands", tables.operands) +
         array("_velca_program_operands", program_operand_kinds) +
         "_velca_everywhere=" + quoted(everywhere(velca)) + "  # velca's own options, taken wherever they stand\n" +
         "_velca_bundled_patterns=" + quoted(joined(bundled_patterns)) + "\n" + kFunctions;
}

}  // namespace frontend
