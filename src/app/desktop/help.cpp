/*
 * Shows the help in a text window of the application and hands the news page to the desktop. A
 * help request fetches or builds the window, loads the document of the chosen language, brings the
 * window to the front and then jumps to a topic. When a document is missing, a notice takes its
 * place: in the help window or in a message box.
 */
#include "app/desktop/help.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

#include "lang/message_text.h"
#include "platform/prompts.h"

namespace karvelin {

namespace {

constexpr const char* kNewsFile = "whatsnew.htm";

// The help document marks the start of each window's topic with an anchor of this form.
QString TopicAnchor(int context) { return QStringLiteral("kontext-%1").arg(context); }

QString HelpText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        const std::string missing =
            Message("Die Hilfedatei „%s“ ist nicht vorhanden.", {path.toStdString()});
        // Escaped because the path goes into HTML, where a folder name with & or < would be read
        // as markup.
        return QStringLiteral("<p>%1</p>").arg(QString::fromStdString(missing).toHtmlEscaped());
    }
    return QString::fromUtf8(file.readAll());
}

QTextBrowser* HelpWindow(QWidget* parent) {
    static QPointer<QTextBrowser> window;
    // Another parent means a new window. The QPointer turns null on this delete, and also once a
    // closed window has been destroyed, so the next test covers both.
    if (window && window->parentWidget() != parent) delete window;
    if (!window) {
        window = new QTextBrowser(parent);
        window->setWindowFlags(Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setObjectName(QStringLiteral("FrmHelp"));
        window->setOpenExternalLinks(true);
        window->resize(640, 520);
    }
    return window;
}

}  // namespace

QString ProgramFolder() { return QCoreApplication::applicationDirPath(); }

QString HelpFileName(Language language) {
    return language == Language::English ? QStringLiteral("karvelin_en.hlp")
                                         : QStringLiteral("karvelin.hlp");
}

void ShowHelp(QWidget* parent, int context, Language language, const QString& folder) {
    QTextBrowser* window = HelpWindow(parent);
    window->setWindowTitle(QString::fromStdString(Message("Karvelin – Hilfe")));
    window->setSearchPaths({folder});
    window->setHtml(HelpText(QDir(folder).filePath(HelpFileName(language))));
    window->show();
    window->raise();
    window->activateWindow();
    if (context == kMainWindowHelp || context == kSettingsHelp) {
        // The anchor exists only after setHtml has loaded the document; context 2 looks for
        // "kontext-2".
        window->scrollToAnchor(TopicAnchor(context));
    }
}

void ShowNews(Prompts& prompts, const std::string& webAddress, const QString& folder) {
    const QString news = QDir(folder).filePath(QLatin1String(kNewsFile));
    if (QFileInfo::exists(news)) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(news));
        return;
    }
    prompts.show(MessageKind::Plain, MissingNewsMessage(webAddress), Buttons::Ok);
}

std::string MissingNewsMessage(const std::string& webAddress) {
    return ComposeMessage(
        {Key("Die Datei »%s« ist nicht vorhanden."), LineBreak(),
         Key("Aktuelle Versionen finden sie unter", "Aktuelle Versionen finden Sie unter"),
         LineBreak(), Fixed("%s.")},
        {std::string(kNewsFile), webAddress});
}

}  // namespace karvelin
