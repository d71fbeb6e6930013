/*
 * Checks the editing of a mimeapps.list text that makes the application the default for its file
 * type, and the edit that takes this back. Both are tried as functions from text to text, without
 * touching a file. Each table case registers, registers again and then removes, so the removal
 * works on the very text the registration gave. Entries of other types and other applications have
 * to survive.
 */
#include "platform/mime_apps_list.h"

#include <gtest/gtest.h>

#include <optional>

namespace karvelin {
namespace {

constexpr const char* kType = "application/x-karvelin";
constexpr const char* kId = "karvelin.desktop";

std::string With(const std::string& text) { return WithDefaultApplication(text, kType, kId); }
std::string Without(const std::string& text) { return WithoutDefaultApplication(text, kType, kId); }

// `removed` is needed only where removal cannot give back the exact text, as when registering has
// rewritten the spacing around "=".
struct EditCase {
    const char* name;
    std::string before;
    std::string registered;
    // After the removal; the text before when not given.
    std::optional<std::string> removed = std::nullopt;
};

TEST(MimeAppsList, RegistrationTouchesOnlyTheTypesLineAndRemovalRestoresTheText) {
    // A new section goes to the end after a blank line, and a new entry goes below the last one of
    // an existing section, before the blank line that follows. Removal also takes away a section
    // heading that registering had added, so the empty file becomes empty again. In the last case
    // the former default stays second in the list and is first again after the removal.
    const EditCase cases[] = {
        {"empty file", "", "[Default Applications]\napplication/x-karvelin=karvelin.desktop;\n"},
        {"other sections only", "[Added Associations]\ntext/plain=gedit.desktop;\n",
         "[Added Associations]\ntext/plain=gedit.desktop;\n\n[Default Applications]\n"
         "application/x-karvelin=karvelin.desktop;\n"},
        {"defaults of other types",
         "[Default Applications]\ntext/plain=gedit.desktop;\n\n[Added Associations]\nx/y=z;\n",
         "[Default Applications]\ntext/plain=gedit.desktop;\napplication/x-karvelin=karvelin."
         "desktop;\n\n[Added Associations]\nx/y=z;\n"},
        {"our type under another section only",
         "[Added Associations]\napplication/x-karvelin=other.desktop;\n",
         "[Added Associations]\napplication/x-karvelin=other.desktop;\n\n[Default "
         "Applications]\napplication/x-karvelin=karvelin.desktop;\n"},
        {"another default for our type",
         "[Default Applications]\napplication/x-karvelin = other.desktop;\n",
         "[Default Applications]\napplication/x-karvelin=karvelin.desktop;other.desktop;\n",
         "[Default Applications]\napplication/x-karvelin=other.desktop;\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string registered = With(c.before);
        EXPECT_EQ(registered, c.registered);
        EXPECT_EQ(With(registered), registered);  // repeated registration: still one line
        EXPECT_EQ(Without(registered), c.removed.value_or(c.before));
    }
}

TEST(MimeAppsList, RegistrationPutsUsFirstAndDropsOurDuplicates) {
    // The two lines for the type become one: our entry moves from second place to the front, its
    // repeat on the second line goes, and a.desktop is kept.
    EXPECT_EQ(With("[Default Applications]\napplication/x-karvelin=a.desktop;karvelin.desktop;\n"
                   "application/x-karvelin=karvelin.desktop;\n"),
              "[Default Applications]\napplication/x-karvelin=karvelin.desktop;a.desktop;\n");
}

TEST(MimeAppsList, RemovalLeavesADefaultThatIsNotOurs) {
    const std::string text = "[Default Applications]\napplication/x-karvelin = other.desktop\n";
    // The list does not name us, so the text must come back byte for byte, with its spaces around
    // "=" and without a final semicolon.
    EXPECT_EQ(Without(text), text);
    EXPECT_EQ(Without("no sections at all"), "no sections at all");
}

}  // namespace
}  // namespace karvelin
