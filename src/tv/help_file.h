#pragma once
/// KORVAN's help files (KORVAN_E.HLP, KORVAN_D.HLP): topics keyed by help
/// context number, text in code page 437, with cross-references to other
/// topics. The build compiles them from UTF-8 sources in help/.
///
/// The compiled file is text with CR LF line ends:
///   KORVAN HELP 1
///   .topic <context> <title>
///   <lines of the topic>
///   .topic ...
/// A cross-reference is written {shown text:context} inside a line. A line
/// that starts with ".." stands for a line starting with ".". The source
/// format is the same in UTF-8, without the first line, where lines
/// starting with "#" are comments.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace korvan {

class FileSystem;

/// A cross-reference inside a topic: where its text stands and where it leads.
struct HelpLink {
    int line = 0;
    int column = 0;
    int length = 0;
    std::uint16_t target = 0;
};

struct HelpTopic {
    std::uint16_t context = 0;
    std::string title;
    std::vector<std::string> lines;  ///< as shown: the links' markup removed
    std::vector<HelpLink> links;
};

class HelpFile {
public:
    /// Parses compiled help text. Fails on a wrong first line, a bad topic
    /// line, a context given twice or a link to a context with no topic.
    bool parse(std::string_view data, std::string* err);
    /// Loads a compiled help file through `fs`.
    bool load(FileSystem& fs, const std::string& path, std::string* err);

    /// The topic of a help context, or a "no help" topic when there is none.
    HelpTopic topic(std::uint16_t context) const;
    bool has(std::uint16_t context) const { return topics_.count(context) != 0; }
    std::size_t size() const { return topics_.size(); }

private:
    std::map<std::uint16_t, HelpTopic> topics_;
};

/// Compiles UTF-8 help source into the compiled form (CP437). Checks the
/// same rules as HelpFile::parse, and that no shown line is wider than
/// `maxWidth` characters.
bool compileHelp(std::string_view source, std::string* compiled, std::string* err, int maxWidth = 76);

/// The first line of a compiled help file.
constexpr std::string_view kHelpMagic = "KORVAN HELP 1";

}  // namespace korvan
