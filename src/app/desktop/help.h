#pragma once

#include <QString>
#include <string>

#include "lang/language_choice.h"

class QWidget;

namespace karvelin {

class Prompts;

// Help contexts: the contents, and the topics that F1 opens in each window.
inline constexpr int kHelpContents = 0;
inline constexpr int kMainWindowHelp = 1;
inline constexpr int kSettingsHelp = 2;

// The folder the program's files lie in: that of the running program, its links resolved.
QString ProgramFolder();

// The help document of a language: karvelin.hlp (German) or karvelin_en.hlp.
QString HelpFileName(Language language);

// Shows the help document of `language` from `folder` in the help window, titled in that
// language, at the topic of `context` (any other context shows the contents). The window is a
// child of `parent`, so it also works while `parent` is a modal dialog; there is one help
// window at a time.
void ShowHelp(QWidget* parent, int context, Language language,
              const QString& folder = ProgramFolder());

// Opens the news document whatsnew.htm of `folder` with the desktop's browser; when it is
// missing, a plain box tells where current versions are: at `webAddress`.
void ShowNews(Prompts& prompts, const std::string& webAddress,
              const QString& folder = ProgramFolder());

// The three lines of that box.
std::string MissingNewsMessage(const std::string& webAddress);

}  // namespace karvelin
