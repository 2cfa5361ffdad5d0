#pragma once
// The kind of book a project makes. The type is stored as text in the project's row and shown as
// text in the Project Type list; everywhere else it is this enum. Text becomes a type at those
// edges only, and a text that names none of the types is refused there, so that it can never
// become part of a folder path.
#include <QString>
#include <array>
#include <optional>

namespace qs {

class Prompter;
class Store;
struct ProjectRecord;

enum class ProjectType {
    None, // no type chosen yet: a new project, which has no folders
    Epub,
    Kindle,
    Print,
};

// What differs from one type to the next. None has empty texts throughout.
struct ProjectTypeTraits {
    ProjectType type;
    QLatin1String text;             // as stored in the Books row and shown in the Project Type list
    QLatin1String family;           // the family folder in the data folder holding its projects
    QLatin1String productExtension; // the product file, <project name><extension>
    QLatin1String productFilter;    // the picker filter of the product file's browse button
    // The product's pages converted for upload lie in "Converted-<project name>-html"; a copy of
    // the project renames that folder with the project.
    bool convertedPages;
};

const ProjectTypeTraits& projectTypeTraits(ProjectType type);

// The types the Project Type list offers, in its order (None is not offered).
const std::array<ProjectType, 3>& chosenProjectTypes();

// The type a text names, compared exactly (letter case included). The empty text is None;
// any other text is refused (nullopt).
std::optional<ProjectType> parseProjectType(const QString& text);
// The type's text as stored and shown; empty for None.
QString projectTypeText(ProjectType type);

// The message for a stored type that names none of the types.
QString unknownProjectTypeMessage(const QString& projectName, const QString& storedText);

// The stored type of a loaded project row. When it names none of the types, the message is
// shown and nothing is returned.
std::optional<ProjectType> storedProjectType(const ProjectRecord& project, Prompter& prompter);
// The same for a project read by name (a missing project reads as None).
std::optional<ProjectType> storedProjectType(Store& store, Prompter& prompter, const QString& projectName);

} // namespace qs
