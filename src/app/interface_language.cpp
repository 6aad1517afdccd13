#include "app/interface_language.h"

#include "app/chart.h"
#include "app/settings.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QMetaProperty>
#include <QMutex>
#include <QSettings>
#include <QTabBar>
#include <QTableWidget>
#include <QTranslator>
#include <QWidget>

namespace ls::app {

namespace {

const QString kLanguageKey = QStringLiteral("interface/language");

// Where a text shown came from: the context and the Spanish tr() was given.
struct Origin {
    QByteArray context;
    QByteArray source;
    QByteArray disambiguation;
    bool operator==(const Origin&) const = default;
};

// The program's translator. It hands the English file's texts out (none in
// Spanish, where the code's own texts stand) and keeps, for every text it
// was asked for, where the text shown came from, so that a window's texts
// can be put in the other language without rebuilding the window.
class RecordingTranslator : public QTranslator {
public:
    void SetEnglish(QTranslator* english) { english_ = english; }

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override
    {
        if (!context || !sourceText || qstrncmp(context, "ls::app::", 9) != 0)
            return {};
        QString result = english_ ? english_->translate(context, sourceText, disambiguation, n) : QString();
        const QString shown = result.isEmpty() ? QString::fromUtf8(sourceText) : result;
        const Origin origin{context, sourceText, disambiguation};
        const QMutexLocker lock(&mutex_);
        QList<Origin>& origins = origins_[shown];
        if (!origins.contains(origin))
            origins.append(origin);
        return result;
    }

    bool isEmpty() const override { return false; }

    // The longest text it made that begins `title` and is followed there by
    // something other than a letter: "Editor - " of "Editor - datos.asc[*]",
    // "Potencia" of "Potencia (2)".
    QString LongestPrefixOf(const QString& title) const
    {
        const QMutexLocker lock(&mutex_);
        QString longest;
        for (auto entry = origins_.constBegin(); entry != origins_.constEnd(); ++entry) {
            const QString& shown = entry.key();
            if (shown.size() > longest.size() && shown.size() < title.size() && title.startsWith(shown) &&
                !title.at(shown.size()).isLetter())
                longest = shown;
        }
        return longest;
    }

    // Where `shown` came from. Two Spanish texts may have one English
    // ("Guardar &Gráfica..." and "Guardar &Grafica..." are both "Save
    // &Chart..."): the one of the class that holds `holder` is taken then.
    std::optional<Origin> OriginOf(const QString& shown, const QObject* holder) const
    {
        const QMutexLocker lock(&mutex_);
        const auto found = origins_.constFind(shown);
        if (found == origins_.constEnd())
            return std::nullopt;
        const QList<Origin>& origins = *found;
        if (origins.size() > 1)
            for (const QObject* owner = holder; owner; owner = owner->parent())
                for (const Origin& origin : origins)
                    if (origin.context == owner->metaObject()->className())
                        return origin;
        return origins.constFirst();
    }

private:
    QTranslator* english_ = nullptr;
    mutable QMutex mutex_;
    mutable QHash<QString, QList<Origin>> origins_;
};

struct Translators {
    RecordingTranslator program;
    QTranslator english;
    bool englishLoaded = false;
    QTranslator qt;
    bool qtInstalled = false;
    bool programInstalled = false;
    Language language = Language::Spanish;
    QByteArray systemLanguages = qgetenv("LANGUAGE");
};

Translators& TheTranslators()
{
    static Translators translators;
    return translators;
}

// The installed file first, so that a corrected translation needs no new
// build; the one compiled into the program otherwise.
bool LoadEnglish(QTranslator& english)
{
    const QString installed = QDir(QCoreApplication::applicationDirPath())
                                  .filePath(QStringLiteral("../share/latinsquare/translations/latinsquare_en.qm"));
    if (QFileInfo::exists(installed) && english.load(installed))
        return true;
    return english.load(QStringLiteral(":/translations/latinsquare_en.qm"));
}

QString Retranslate(const RecordingTranslator& program, const QString& shown, const QObject* holder = nullptr)
{
    if (shown.isEmpty())
        return shown;
    const std::optional<Origin> origin = program.OriginOf(shown, holder);
    if (!origin)
        return shown;
    return QCoreApplication::translate(origin->context.constData(), origin->source.constData(),
                                       origin->disambiguation.isEmpty() ? nullptr : origin->disambiguation.constData());
}

// The properties that hold a text the program wrote, never one the user
// typed (a line edit's text, a spin box's value are the user's).
bool IsInterfaceText(const QObject* object, const char* property)
{
    static const char* const names[] = {"text",
                                        "title",
                                        "windowTitle",
                                        "toolTip",
                                        "statusTip",
                                        "whatsThis",
                                        "accessibleName",
                                        "accessibleDescription",
                                        "placeholderText",
                                        "prefix",
                                        "suffix",
                                        "specialValueText",
                                        "iconText",
                                        "windowIconText"};
    bool known = false;
    for (const char* name : names)
        known = known || qstrcmp(name, property) == 0;
    if (!known)
        return false;
    if (qstrcmp(property, "text") == 0)
        return qobject_cast<const QAbstractButton*>(object) || object->inherits("QLabel") ||
               qobject_cast<const QAction*>(object);
    return true;
}

void RetranslateProperties(const RecordingTranslator& program, QObject* object)
{
    const QMetaObject* meta = object->metaObject();
    for (int k = 0; k < meta->propertyCount(); ++k) {
        const QMetaProperty property = meta->property(k);
        if (property.typeId() != QMetaType::QString || !property.isWritable() ||
            !IsInterfaceText(object, property.name()))
            continue;
        const QString shown = property.read(object).toString();
        QString now = Retranslate(program, shown, object);
        // A window's title names its file or its number after a text of its own.
        if (now == shown && qstrcmp(property.name(), "windowTitle") == 0)
            if (const QString prefix = program.LongestPrefixOf(shown); !prefix.isEmpty())
                now = Retranslate(program, prefix, object) + shown.mid(prefix.size());
        if (now != shown)
            property.write(object, now);
    }
}

void RetranslateItems(const RecordingTranslator& program, QObject* object)
{
    // A chart draws its texts itself.
    if (auto* chart = qobject_cast<Chart*>(object)) {
        chart->SetCaption(Retranslate(program, chart->Caption(), object));
        chart->SetIdAbscissa(Retranslate(program, chart->IdAbscissa(), object));
        chart->SetIdOrdinate(Retranslate(program, chart->IdOrdinate(), object));
        std::vector<LegendEntry> legend = chart->Legend();
        for (LegendEntry& entry : legend)
            entry.text = Retranslate(program, entry.text, object);
        if (!legend.empty())
            chart->SetLegend(legend);
    }
    // The items of a list the user picks from; an editable one holds names
    // the user or the data gave.
    if (auto* combo = qobject_cast<QComboBox*>(object); combo && !combo->isEditable())
        for (int k = 0; k < combo->count(); ++k)
            combo->setItemText(k, Retranslate(program, combo->itemText(k), object));
    if (auto* tabs = qobject_cast<QTabBar*>(object))
        for (int k = 0; k < tabs->count(); ++k) {
            tabs->setTabText(k, Retranslate(program, tabs->tabText(k), object));
            tabs->setTabToolTip(k, Retranslate(program, tabs->tabToolTip(k), object));
        }
    if (auto* table = qobject_cast<QTableWidget*>(object)) {
        for (int k = 0; k < table->columnCount(); ++k)
            if (QTableWidgetItem* item = table->horizontalHeaderItem(k))
                item->setText(Retranslate(program, item->text(), object));
        for (int k = 0; k < table->rowCount(); ++k)
            if (QTableWidgetItem* item = table->verticalHeaderItem(k))
                item->setText(Retranslate(program, item->text(), object));
    }
}

} // namespace

Language InterfaceLanguage()
{
    return TheTranslators().language;
}

Language LanguageOfLocale(const QString& localeName)
{
    const bool spanish = localeName == QLatin1String("es") || localeName.startsWith(QLatin1String("es_")) ||
                         localeName.startsWith(QLatin1String("es-"));
    return spanish ? Language::Spanish : Language::English;
}

std::optional<Language> RememberedLanguage()
{
    const QSettings settings(kSettingsName, kSettingsName);
    return LanguageFromCode(settings.value(kLanguageKey).toString().toStdString());
}

void RememberLanguage(Language language)
{
    QSettings settings(kSettingsName, kSettingsName);
    settings.setValue(kLanguageKey, QString::fromUtf8(LanguageCode(language).data(),
                                                      static_cast<qsizetype>(LanguageCode(language).size())));
}

Language StartLanguage()
{
    if (const std::optional<Language> chosen = RememberedLanguage())
        return *chosen;
    return LanguageOfLocale(QLocale::system().name());
}

void SetInterfaceLanguage(Language language)
{
    Translators& translators = TheTranslators();
    translators.language = language;

    // Texts Qt takes from the system (the file types of the file dialog) in
    // the same language first. Only the language list changes: numbers, and
    // with them the reports' decimal separator, stay as the system has them.
    const QByteArray first = language == Language::Spanish ? QByteArray("es") : QByteArray("en");
    qputenv("LANGUAGE", translators.systemLanguages.isEmpty() ? first : first + ':' + translators.systemLanguages);

    // Qt's own buttons and dialogs: its Spanish, or its English source texts.
    if (translators.qtInstalled)
        QCoreApplication::removeTranslator(&translators.qt);
    translators.qtInstalled =
        language == Language::Spanish &&
        translators.qt.load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(&translators.qt);

    if (language == Language::English && !translators.englishLoaded)
        translators.englishLoaded = LoadEnglish(translators.english);
    translators.program.SetEnglish(language == Language::English && translators.englishLoaded ? &translators.english
                                                                                              : nullptr);
    // Installed last, so asked first; installing it again sends the windows
    // the LanguageChange that makes them retranslate.
    if (translators.programInstalled)
        QCoreApplication::removeTranslator(&translators.program);
    translators.programInstalled = QCoreApplication::installTranslator(&translators.program);
}

QString Retranslated(const QString& shown)
{
    return Retranslate(TheTranslators().program, shown);
}

void RetranslateTexts(QObject* root)
{
    const RecordingTranslator& program = TheTranslators().program;
    QList<QObject*> objects{root};
    objects += root->findChildren<QObject*>();
    for (QObject* object : objects) {
        RetranslateProperties(program, object);
        RetranslateItems(program, object);
        // Actions shared between windows belong to one but show in others.
        if (auto* widget = qobject_cast<QWidget*>(object))
            for (QAction* action : widget->actions())
                RetranslateProperties(program, action);
    }
}

} // namespace ls::app
