/*
 * Chooses and installs the interface translation for a run. The language comes from the --lang
 * argument, else from the user's settings, else Japanese. Japanese needs no translator, since the
 * texts are written in it; any other language loads a .qm file built into the resources. This file
 * keeps at most one translator of its own installed, because each load first removes the previous
 * one. A language given on the command line is saved only when its translation loads.
 */
#include "editor/ui_text.h"

#include <cstdio>

#include <QCoreApplication>
#include <QSettings>
#include <QTranslator>

namespace velquist {
namespace {

const QString kJapanese = QStringLiteral("ja");
const QString kSettingsKey = QStringLiteral("interface/language");

QString& language() {
    static QString current = kJapanese;
    return current;
}

// The value of the language option, or a null string without one.
QString languageOption(const QStringList& arguments) {
    QString chosen;
    // Starts at 1 to skip the program name; a later --lang overrides an earlier one, and a final
    // "--lang" with no value after it is ignored.
    for (int i = 1; i < arguments.size(); ++i) {
        // In the "--lang=" form, 7 is the length of the prefix, so "--lang=en" gives "en".
        if (arguments[i] == QLatin1String("--lang") && i + 1 < arguments.size())
            chosen = arguments[++i];
        else if (arguments[i].startsWith(QLatin1String("--lang=")))
            chosen = arguments[i].mid(7);
    }
    return chosen;
}

// Installs the translation into lang, built into the program; false when there is none.
bool loadTranslation(const QString& lang) {
    static QTranslator* installed = nullptr;
    // The earlier translator is removed first, so switching language never leaves two translations
    // stacked.
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    // Japanese succeeds with no translator installed, and uiText then returns the texts as
    // written.
    if (lang == kJapanese) return true;
    auto* translator = new QTranslator;
    // The resource name is built from the language: "en" gives ":/i18n/velquist_en.qm".
    if (!translator->load(QStringLiteral(":/i18n/velquist_%1.qm").arg(lang))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

}  // namespace

QString interfaceLanguage() { return language(); }

QString chooseInterfaceLanguage(const QStringList& arguments) {
    QSettings settings(QStringLiteral("Velquist"), QStringLiteral("Velquist"));
    const QString option = languageOption(arguments);
    QString wanted = option.isNull() ? settings.value(kSettingsKey, kJapanese).toString() : option;
    // On failure Japanese is loaded instead, and the refused choice is not written to the
    // settings.
    if (!loadTranslation(wanted)) {
        std::fprintf(stderr, "velquist: no interface in the language \"%s\"; using Japanese\n",
                     wanted.toUtf8().constData());
        wanted = kJapanese;
        loadTranslation(wanted);
    } else if (!option.isNull()) {
        settings.setValue(kSettingsKey, wanted);
    }
    // Stored for interfaceLanguage only once the load has settled on a language.
    language() = wanted;
    return wanted;
}

}  // namespace velquist
