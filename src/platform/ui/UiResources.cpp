/*
 * Registers the window layer's strings and matches Qt's default locale and built-in texts to the
 * interface language; the second function may run again after a language change.
 */
#include "platform/ui/UiResources.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

#include "platform/base/InterfaceLanguage.h"
#include "platform/resources/Resources.h"

void RegisterUiResources()
{
    static const CStringResource kStrings[] = {
        {AFX_IDS_IDLEMESSAGE, InterfaceText("Готово", "Ready")},
        {AFX_IDS_UNTITLED, InterfaceText("Безымянный", "Untitled")},
        {AFX_IDP_COMMAND_FAILURE, InterfaceText("Не удалось выполнить команду.", "The command failed.")},
    };
    GetResources().RegisterStrings("platform/ui", kStrings);
}

void InstallQtTranslations()
{
    static std::unique_ptr<QTranslator> s_pTranslator;
    // Removing the earlier translator first means a switch from Russian to English leaves none
    // installed.
    if (s_pTranslator) {
        QCoreApplication::removeTranslator(s_pTranslator.get());
        s_pTranslator.reset();
    }
    const bool bRussian = GetInterfaceLanguage() == EInterfaceLanguage::Russian;
    // Dates, numbers and the file dialogs' sizes follow the language too.
    QLocale::setDefault(QLocale(bRussian ? QLocale::Russian : QLocale::English));
    if (!bRussian)
        return;
    auto pTranslator = std::make_unique<QTranslator>();
    // If loading fails, Qt's own texts stay in English although the default locale is already
    // Russian.
    if (!pTranslator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    QCoreApplication::installTranslator(pTranslator.get());
    // Qt does not take ownership of an installed translator, so the static pointer keeps it alive
    // after the return.
    s_pTranslator = std::move(pTranslator);
}
