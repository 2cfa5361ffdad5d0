/*
 * Maps each project type to its stored text, family folder and product file details through one
 * table indexed by the enum's value, and turns stored or shown text back into a type. A
 * compile-time check keeps the table's order matched to the enum, so a lookup needs no search.
 * Both storedProjectType overloads parse the same way and show the unknown-type message before
 * returning nothing; they differ only in where the text comes from.
 */
#include "projecttype.h"

#include "store/projectrecord.h"
#include "store/prompter.h"
#include "store/store.h"

namespace qs {

namespace {

// Indexed by the enum's value.
constexpr std::array<ProjectTypeTraits, 4> kTraits{{
    {ProjectType::None, {}, {}, {}, {}, false},
    {ProjectType::Epub, QLatin1String("ePUB Book"), QLatin1String("ePUB Projects"), QLatin1String(".epub"),
     QLatin1String("ePUB Files (*.epub)|*.epub|"), false},
    {ProjectType::Kindle, QLatin1String("Kindle eBook"), QLatin1String("Kindle Projects"),
     QLatin1String(".html"), QLatin1String("HTML Files (*.html)|*.html|"), true},
    {ProjectType::Print, QLatin1String("Print Book"), QLatin1String("Print Projects"), QLatin1String(".doc"),
     QLatin1String("Word Files (*.doc)|*.doc|"), false},
}};

// Fails when any entry's position differs from its type's value; if Kindle (value 2) stood first,
// kTraits[0] would hold type 2 and the static_assert would stop the build.
constexpr bool indexedByType() {
    for (std::size_t i = 0; i < kTraits.size(); ++i) {
        if (std::size_t(kTraits[i].type) != i)
            return false;
    }
    return true;
}
static_assert(indexedByType(), "kTraits is looked up by the type's value");

} // namespace

const ProjectTypeTraits& projectTypeTraits(ProjectType type) {
    return kTraits[std::size_t(type)];
}

// The list shows Print first, then ePUB and Kindle, an order that differs from the enum's; None is
// not offered.
const std::array<ProjectType, 3>& chosenProjectTypes() {
    static constexpr std::array<ProjectType, 3> order{ProjectType::Print, ProjectType::Epub,
                                                      ProjectType::Kindle};
    return order;
}

std::optional<ProjectType> parseProjectType(const QString& text) {
    // The comparison is exact, letter case included, and None's entry takes part like the others.
    for (const ProjectTypeTraits& t : kTraits) {
        if (text == t.text)
            return t.type;
    }
    return std::nullopt;
}

QString projectTypeText(ProjectType type) {
    return projectTypeTraits(type).text.toString();
}

QString unknownProjectTypeMessage(const QString& projectName, const QString& storedText) {
    return QStringLiteral("The project '%1' has an unknown type '%2'.").arg(projectName, storedText);
}

std::optional<ProjectType> storedProjectType(const ProjectRecord& project, Prompter& prompter) {
    const std::optional<ProjectType> type = parseProjectType(project.projectType);
    if (!type)
        prompter.message(unknownProjectTypeMessage(project.projectName, project.projectType));
    return type;
}

std::optional<ProjectType> storedProjectType(Store& store, Prompter& prompter, const QString& projectName) {
    // The text is read from the ProjectType column by project name, not from a loaded row.
    const QString text = store.projectText(projectName, QStringLiteral("ProjectType"));
    const std::optional<ProjectType> type = parseProjectType(text);
    if (!type)
        prompter.message(unknownProjectTypeMessage(projectName, text));
    return type;
}

} // namespace qs
