// The application catalogue as a whole: its keys in order, its texts per language and the
// registration of its unit file.

#include "CDSTranslator.h"
#include "Fields.h"
#include "Format.h"
#include "PvxGlobalFixture.h"
#include "PvxGlobalMessages.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <iterator>
#include <memory>

namespace {

// The catalogue's keys in catalogue order, as stored (a leading blank included).
constexpr const char *CatalogueKeys[] = {
    "CONFERMA_OP", "CONFERMA_CANC", " MODULO_READONLY", "SCELTA_STAMPA", "STAMPA_RTF", "STR_CRONOLOGIA",
    "DATA_REVISIONE_TABELLA", "DATA_REVISIONE_CAMPO", "DATA_REVISIONE_INDICE", "DATA_REVISIONE_RELAZIONE",
    "DATA_REVISIONE_TRIGGER", " DATA_REVISIONE_STORED_PROCEDURE", "DATA_REVISIONE_VISTA_LOGICA", "STR_SCHEMA",
    "STR_TABELLE", "STR_INDICI", "STR_RELAZIONI", "STR_PROCEDURE", "STR_VISTE", "STR_SCRIPTS", "STR_MODULI",
    "STR_MULTILINGUA", "CONFERMA_SVUOTA_DIZIONARIO", "GENERAZIONE_SORGENTI_VO", "GENERAZIONE_MODELS_BRANTLE",
    "MSG_PROGRESS_CREAZIONE", "MSG_PROGRESS_DETTAGLI", "AGGIORNAMRENTO_TRADUZIONI",
    "GENERAZIONE_HELP_SCRIBBLE", "TRASFORMA_CONTENITORI_IN_VIRTUALI", "DIZIONARIO_VUOTO", "HELPUTENTE_VUOTO",
    "DEFAULT_DICTIONARY_NAME", "ERR_IMPORT_DIZIONARIO", "INFO_IMPORT_TABELLA_ESISTENTE", "GENERATE_HELP_APP",
    "GENERATE_HELP_MODEL", "GENERATE_HELP_TITLE", "FORM_CAPTION", "OP_EXEC", "STR_PARAMETRO", "STR_VALORE",
    "VERIFICA_DATABASE", "CREAZIONE_DATABASE", "SVUOTAMENTO_DATABASE", "SVUOTAMENTO_TABELLA",
    "IMPORT_XML_INTO_DB", "EXPORT_DB_TO_XML", "ELIMINAZIONE_VISTE", "ELIMINAZIONE_SP",
    "ELIMINAZIONE_RELAZIONI", "ELIMINAZIONE_TRIGGERS", "CREAZIONE_VISTE", "CREAZIONE_RELAZIONI",
    "CREAZIONE_TRIGGERS", "CREAZIONE_SP", "IMPORTAZIONE_STRUTTURE_TABELLE", "IMPORTAZIONE_CDS_OK",
    "ESPORTAZIONE_CDS_OK", "IMPORT_MODE_TITLE", "IMPORT_DATA_IF_EMPTY", "APPEND_DATA", "REPLACE_DATA",
    "ELMINAZIONE_TABELLA", "ELMINAZIONE_DATABASE", "AGG_DATE_ZERO_TO_NULL", "GET_DATA_FOR_READONLY_TABLES",
    "ERR_MODULO_NON_ESISTE", "ERR_OP_INTERROTTA", "GENERAZIONE_SCRIPT_SQL", "STR_CODICE",
    "ERR_IMPORT_ESISTE_GIA", "ERR_NOME_NON_VALIDO", "ERR_NOME_NON_T", "ERR_NOME_NON_DELPHI",
    "ERR_TABELLA_NOME_CON_PREFISSO_RISERVATO", "ERR_TABELLA_NOME_RISERVATO",
    "ERR_TABELLA_SUBNAME_NON_ACCETTATO", "ERR_TABELLA_SUBNAME_UGUALE_NOME", "ERR_STORICO",
    "ERR_STORICO_TOT_CAMPI", "ERR_TABELLA_NOME_TROPPO_LUNGO", " ERR_CAMPO_NOME_TROPPO_LUNGO",
    " ERR_CAMPO_FIELDTYPE", "ERR_CAMPO_FIELDNAME", "ERR_CAMPO_NOME_FISICO", "ERR_DIMENSIONE_CAMPO_DIVERSA",
    "ERR_DECIMALI_CAMPO_DIVERSI", "ERR_PRECISIONE_CAMPO_DIVERSA", "ERR_NOME_CAMPO_DIVERSO",
    "ERR_TIPO_CAMPO_DIVERSO", "ERR_INDEX_PROP_INDEXNAME", "ERR_INDEX_PROP_KEYFIELDS", "ERR_INDEX_NON_UNIVOCO",
    "ERR_INDICE_NOME_TROPPO_LUNGO", "ERR_INDICE_DEFINIZIONE_TROPPO_LUNGA", "ERR_RELAZIONE_PROP_RELATIONNAME",
    "ERR_RELAZIONE_PROP_LOOKUPTABLE", " ERR_RELAZIONE_PROP_TABLEFIELDS", "ERR_RELAZIONE_PROP_LOOKUPFIELDS",
    "ERR_CONTENITORE_INESISTENTE", "ERR_TABELLA_NON_TROVATA", "ERR_DEC_CAMPO_MINORE_DI_ZERO",
    "ERR_GENERAZIONE_ATTRIBUTO_FALLITA", "ERR_CAMPO_OBBLIGATORIO", "ERR_TIPOLOGIA_CAMPO_NON_AMMESSA",
    "ERR_LEN_CAMPO_MINORE_DI_ZERO", "ERR_NOME_CAMPO_RIUTILIZZATO", "ERR_NUMERO_CAMPO_MINORE_UGUALE_ZERO",
    "ERR_NUMERO_CAMPO_RIUTILIZZATO", "ERR_PREC_CAMPO_MINORE_DI_ZERO", "ERR_TIPO_CAMPO_NON_AMMESSO",
    "ERR_ID_HELP_FUORI_RANGE", "ERR_CAMPO_DELL_INDICE_NON_ESISTE", "ERR_NO_TOGLIERE_UNIQUE_A_PRIMARY_KEY",
    "ERR_MOD_CANCELLAZIONE_RELAZIONE_ERRATA", " ERR_CAMPO_DELLA_RELAZIONE_NON_ESISTE",
    "ERR_TABELLA_LOOKUP_NON_ESISTE", "ERR_MOD_AGGIORNAMENTO_RELAZIONE_ERRATA",
    "ERR_CAMPO_NON_IMPOSTATO_OBBLIGATORIO", "ERR_NOME_TABELLA_ESISTENTE", " ERR_NOME_CAMPO_ESISTENTE",
    " ERR_NUMERO_CAMPO_ESISTENTE", " ERR_NOME_INDICE_ESISTENTE", "ERR_NOME_RELAZIONE_ESISTENTE",
    "ERR_NOME_TRIGGER_ESISTENTE", "ERR_NOME_STOREDPROC_ESISTENTE", "ERR_NOME_FUNCTION_ESISTENTE",
    " ERR_NOME_VISTA_ESISTENTE", " ERR_NOME_SCRIPT_ESISTENTE", "ERR_TABELLA_NON_ESISTE",
    "ERR_TABELLA_NON_ESISTE_IN_DB", "ERR_CAMPO_DEL_TRIGGER_NON_ESISTE",
    "ERR_TABELLA_TRIGGER_STORICO_NON_ESISTE", "ERR_STORICO_DISALLINEATO", "ERR_OPEN_DICTIONARY", "ERR_MEMORIA_ESAURITA",
    "WARN_RIFERIMENTO_INESISTENTE",
    "ERR_DELETE_INHERITED_FIELD", "AGGIORNATO_AUTO_TRIGGER_STORICO", "STR_CAMPI_STORICO", "STR_SQL_AUDIT",
    "CONFERMA_GENERAZIONE_TRG_SYS", "MSG_ASSEGNA_HELP_ID", "MSG_CREA_HELP_TABELLA", "MSG_ELABORA_TABELLA",
    "MSG_ELABORA_CAMPO", "MSG_CREA_HELP_VOCE_MENU", "MSG_CREA_HELP_PROCEDURE", "MSG_CREA_HELP_VISTA",
    "MSG_CREA_HELP_MULTILINGUA", "STR_TRG_GENERICO", "STR_TRG_BIU_AUTOCLASSFIELD",
    "STR_TRG_BIU_SERVERSIDEAUDIT", "STR_TRG_AID_AUTOCONTAINERS", "STR_SCRIPT_BEFORECREATETABLE",
    "STR_SCRIPT_AFTERCREATETABLE", "STR_SCRIPT_BEFORECREATEDB", "STR_SCRIPT_AFTERCREATEDB",
    "ERR_MODULO_NON_TROVATO", "ERR_CLASSE_NON_TROVATA", "ERR_TABELLA_LOOKUP_REL_NON_ESISTE",
    "ERR_LAYOUT_OBJ_MAPPA_ERRATO", "ERR_LAYOUT_STD_ERRATO", "STR_OGGETTI", "IMPORT_REPOSITORY_STD_CDS",
    "DEL_MODULO", "IMPORTATE_CLASSI", "CONFERMA_CREAZIONE_REPOSITORY", "CONFERMA_IMPORT_VECCHIO_REPOSITORY",
    "ERR_RIFERIMENTO_CONTENITORE", "STR_ARCHIVIO", "STR_TABELLA_IN_MEMORIA", "STR_TABELLA_DI_SISTEMA",
    "ERROR_FIELDDEF_NOT_ASSIGNED", "ERROR_RETRIEVING_FIELD_INFO", "ERR_REFERENCE_REQUIRED",
    "CST_TITOLETTO_STRUTTURA", "CST_STRUTTURA_CAMPI", "CST_STRUTTURA_CAMPI_NO_FIELDS", "CST_TAB_CACHE",
    "CST_TAB_MEMORIA", "CST_TITOLETTO_INDICI", "CST_STRUTT_INDICI_CAMPI", "CST_STRUTT_INDICI_DESC",
    "CST_TITOLETTO_RELAZIONI", "CST_TITOLETTO_ALTRE_RELAZIONI", "CST_STRUTT_REL_NOME",
    "CST_STRUTT_REL_TAB_CAMPI", "CST_STRUTT_REL_ALTRA_DES", "CST_TITOLETTO_TRIGGERS",
    "CST_TRIGGERS_NOME_DESC", "CST_TRIGGERS_TAB_CAMPI", "CST_TITOLETTO_TAB_MEMORIA", "CST_ULTIMA_VERSIONE",
    "CST_TITOLETTO_PAGINA_FIELD", "CST_TITOLETTO_CAMPO", "CST_NOME_CAMPO", "CST_NOME_PROPRIETA",
    "CST_DESC_CAMPO", "CST_EDIT_CAPTION", "CST_COLUMN_TITLE", "CST_REF_CAMPO", "CST_DIM_CAMPO",
    "CST_DEC_CAMPO", "CST_DEFAULT_FORMAT", "CST_DISPLAY_FORMAT", "CST_EDIT_MASK", "CST_CAMPO_OBBLIG",
    "CST_CAMPO_TRAD", "CST_VALORE_DEFAULT", "CST_VALORE_MINIMO", "CST_VALORE_MASSIMO", "CST_TITOLETTO_INDICE",
    "CST_DEFINIZIONE_INDICE", "CST_DESCRIZIONE_INDICE", "CST_ATTRIBUTI_INDICE", "CST_TITOLETTO_RELAZIONE",
    "CST_DEFINIZIONE_RELAZIONE", "CST_REL_MAIN_TAB", "CST_REL_MASTER_FIELDS", "CST_TAB_RELAZIONATA",
    "CST_CAMPI_RELAZIONATI", "CST_RELAZIONE_ATTIVA", "CST_TITOLETTO_TRIGGER", "CST_DEFINISCE_TRIGGER",
    "CST_TABELLA_STORICO", "CST_TABELLA_AUDITING", "CST_ATTIVA_STRICIZZAZIONE", "CST_TRIGGER_SQL",
    "CST_TRIGGER_ORACLE", "CST_TRIGGER_DB2", "CST_TRIGGER_IB", "CST_STORED_PROC", "CST_STORED_PROC_SQL",
    "CST_STORED_PROC_ORACLE", "CST_STORED_PROC_DB2", "CST_STORED_PROC_IB", "CST_VISTA_LOGICA",
    "CST_VISTA_LOGICA_SQL", "CST_VISTA_LOGICA_ORACLE", "CST_VISTA_LOGICA_DB2", "CST_VISTA_LOGICA_IB",
    "CST_APPARTIENE_TABELLA", "CST_NOTE_RTF", "CST_NOTE", "CST_DEF_SCHEMA_DB", "CST_TITOLETTO_ARCHIVI",
    "CST_TABELLA_NOME_CLASSE_DES", "CST_TITOLETTO_TABELLE", "CST_TITOLETTO_TAB_MEM", "CST_TITOLETTO_TAB_SYS",
    "CST_TITOLETTO_STORED_PROC", "CST_STORED_PROC_DES", "CST_TITOLETTO_VISTE_LOGICHE",
    "CST_TITOLETTO_CAMPI_MULTILINGUA", "CST_VISTE_NOME_DESCRIZIONE", "CST_MULTILINGUA_TABELLA_CAMPI",
    "CST_GO", "CST_ELENCO_FUNZIONI", "CST_TITOLETTO_FUNZIONI", "CST_TITOLETTO_MENU", "CST_TITOLETTO_DATI",
    "CST_DETTAGLI", "CST_ELENCO_CAMPI", "CST_TAB_SISTEMA", "CST_TITOLO_CAMPO", "CST_TITOLETTO_PAGINA_CAMPO",
    "CST_TIPO_CAMPO", "CST_APPARTIENE_FUNZIONE", "CST_FUNC_CAMPO", "CST_FUNC_OWNER", "CST_LUNGHEZZA_CAMPO",
    "CST_CAMPO_OBBLIGATORIO", "CST_CAMPO_TRADOTTO", "CST_VALORE_CAMPO_DEFAULT", "CST_VALORE_CAMPO_MINMAX",
    "ERR_HOMEFOLDER_NON_VALIDO", "ERR_NOME_MODULO_NON_VALIDO", "ERR_NOME_ATTRIBUTO_NON_VALIDO",
    "ERR_VALORE_METADATA_NON_VALIDO", "LOG_TITOLO_SALVA", "LOG_TITOLO_CARICA", "LOG_FILTRO",
    "ERR_INI_DIZIONARIO_MANCANTE", "VERIFICA_NESSUNA_DIFFERENZA", "OPERAZIONE_SENZA_MESSAGGI",
    "ERR_NOME_TABELLA_TROPPO_LUNGO", "FILE_SCRITTI", "ERR_INATTESO",
};

// The four catalogue messages that registration leaves out of the unit file. They still belong to
// CatalogueKeys, hence 290 messages in the catalogue but 286 saved records.
constexpr const char *ScriptTypeCaptions[] = {"STR_SCRIPT_BEFORECREATETABLE", "STR_SCRIPT_AFTERCREATETABLE",
                                              "STR_SCRIPT_BEFORECREATEDB", "STR_SCRIPT_AFTERCREATEDB"};

// Collects the format placeholders of a text from left to right, flags, width and precision
// included, so that two texts can be compared by what they expect as arguments. "%s%s%s Nome
// campo: %s %s" gives five times "%s". "%5d" and "%d" count as different, because the whole match
// is kept.
QStringList Placeholders(const char16_t *text)
{
    // Between the percent sign and the lower-case type letter only minus signs, digits and dots
    // may stand, so a percent sign followed by a blank is not taken for a placeholder. Being
    // static, the expression is compiled once for all the messages.
    static const QRegularExpression placeholder(QStringLiteral("%[-0-9.]*[dsfgnmxup]"));
    QStringList found;
    for (const auto &match : placeholder.globalMatch(QString::fromUtf16(text)))
        found << match.captured();
    return found;
}

using PvxGlobalMessagesTest = TPvxGlobalTest;

// Compares the catalogue with CatalogueKeys position by position, so a message that is added,
// removed, renamed or moved has to be changed in the list too, and the totals of 290 messages and
// 11 blank keys must be kept in step.
TEST_F(PvxGlobalMessagesTest, EveryKeyStandsInCatalogueOrder)
{
    const std::span<const TMessageText> messages = PvxGlobal::Messages();
    // Must stop the test on a difference: the loop runs over the size of the catalogue and would
    // read past the end of CatalogueKeys if the catalogue were longer.
    ASSERT_EQ(messages.size(), std::size(CatalogueKeys));
    EXPECT_EQ(messages.size(), 290u);
    QSet<QString> keys;
    int blankKeys = 0;
    for (size_t i = 0; i < messages.size(); ++i) {
        const QString key = QLatin1String(messages[i].Key);
        EXPECT_EQ(key, QLatin1String(CatalogueKeys[i])) << "position " << i;
        // Uniqueness is judged without the surrounding blanks, so " MODULO_READONLY" and
        // "MODULO_READONLY" could not stand side by side. The comparison above it is exact and
        // does see the blank.
        EXPECT_FALSE(keys.contains(key.trimmed())) << key.toStdString();
        keys.insert(key.trimmed());
        // The leading blank is part of the stored key and has to survive. The count catches a
        // clean-up that trims the catalogue and the list above together.
        blankKeys += key.startsWith(QLatin1Char(' ')) ? 1 : 0;
    }
    EXPECT_EQ(blankKeys, 11);
}

TEST_F(PvxGlobalMessagesTest, TextsAreNotEmptyAndEnglishHasNoPlaceholderItalianLacks)
{
    // Callers format both texts with the same arguments: an English text may drop trailing
    // placeholders of its Italian one (two help templates do), never add or reorder them.
    int shorterEnglish = 0;
    for (const TMessageText &message : PvxGlobal::Messages()) {
        SCOPED_TRACE(message.Key);
        // Both texts are UTF-16 and end at their terminating zero; fromUtf16 without a length
        // relies on that.
        EXPECT_FALSE(QString::fromUtf16(message.Italian).isEmpty());
        EXPECT_FALSE(QString::fromUtf16(message.English).isEmpty());
        const QStringList italian = Placeholders(message.Italian);
        const QStringList english = Placeholders(message.English);
        // Checked before the prefix is taken: a longer English list would ask for an argument the
        // Italian text does not have. The assertion ends the whole test, so messages after the
        // first such one are not looked at.
        ASSERT_LE(english.size(), italian.size());
        // The English placeholders must be the beginning of the Italian ones. With "%s", "%d" in
        // Italian, an English "%s" passes, while "%d" alone or "%d", "%s" fails, since arguments
        // are handed over by position.
        EXPECT_EQ(english, italian.mid(0, english.size()));
        shorterEnglish += english.size() < italian.size() ? 1 : 0;
    }
    // Pins the number of shortened English texts, so that a placeholder lost by accident in a
    // third message is noticed even though the prefix rule allows it.
    EXPECT_EQ(shorterEnglish, 2);
}

TEST_F(PvxGlobalMessagesTest, MessageFunctionsAnswerTheCurrentLanguage)
{
    // One row per language with the results of four message functions; the first and last are
    // formatted with an argument, the two in the middle are file names that differ by language.
    struct TCase
    {
        TAppLanguage Language;
        QString ConfirmOperation;
        QString EmptyHelp;
        QString EmptyFunctions;
        QString ReadOnlyModule;
    };
    const TCase cases[] = {
        {mlItalian, QStringLiteral("Confermi operazione: X?"), QStringLiteral("HelpVuoto.hsc"),
         QStringLiteral("FunzioniVuoto.hsc"),
         QStringLiteral("Operazione non consentita. Il modulo \"M\" è marcato come ReadOnly. Impostare il parametro "
                        "READONLYMODULES=Modulo1,Modulo2... del file .ini del dizionario")},
        {mlEnglish, QStringLiteral("Confirm operation: X?"), QStringLiteral("EmptyHelp.hsc"),
         QStringLiteral("FunctionsEmpty.hsc"),
         QStringLiteral("Operation not allowed. The module \"M\" is marked as ReadOnly. Set the READONLYMODULES = "
                        "Module1, Modulo2 ... file. ini Dictionary")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(LanguageCode(c.Language).toStdString());
        // The message functions look at the language when they are called, so switching it is
        // enough for the same function to give the other text; nothing is registered or loaded
        // here.
        SetCurrentLanguage(c.Language);
        EXPECT_EQ(Format(PvxGlobal::CONFERMA_OP(), {QStringLiteral("X")}), c.ConfirmOperation);
        EXPECT_EQ(PvxGlobal::DIZIONARIO_VUOTO(), c.EmptyHelp);
        EXPECT_EQ(PvxGlobal::HELPUTENTE_VUOTO(), c.EmptyFunctions);
        // The function name has no leading blank although the key in the catalogue does; the blank
        // matters for stored records, not for callers.
        EXPECT_EQ(Format(PvxGlobal::MODULO_READONLY(), {QStringLiteral("M")}), c.ReadOnlyModule);
    }
}

// Pins texts character for character, before formatting, so the placeholders are still in them.
// The samples include details that are easily tidied away: blanks at either end, a backslash, CR
// LF line breaks and unusual spellings. A change to one of these texts has to be made here as
// well.
TEST_F(PvxGlobalMessagesTest, GivenTextsKeepTheirExactForm)
{
    SetCurrentLanguage(mlEnglish);
    // The blank after the question mark belongs to the text.
    EXPECT_EQ(PvxGlobal::CONFERMA_CANC(), QStringLiteral("Confirm deletion? "));
    EXPECT_EQ(PvxGlobal::TRASFORMA_CONTENITORI_IN_VIRTUALI(),
              QStringLiteral("Update all contrainer attributes to virtual (read-only)"));
    EXPECT_EQ(PvxGlobal::IMPORTATE_CLASSI(), QStringLiteral("Classes succesfully imported: %s"));
    // The doubled backslash is C++ escaping; the text holds a single one.
    EXPECT_EQ(PvxGlobal::MSG_PROGRESS_CREAZIONE(), QStringLiteral("Create\\Update model %s"));
    EXPECT_EQ(PvxGlobal::ERR_GENERAZIONE_ATTRIBUTO_FALLITA(),
              QStringLiteral("Error generating attribute \"%s\" of class \"%s\":\r\n%s"));
    EXPECT_EQ(PvxGlobal::ERR_MOD_AGGIORNAMENTO_RELAZIONE_ERRATA(),
              QStringLiteral("The relationship cannot be updated in this way."));
    EXPECT_EQ(PvxGlobal::CST_GO(), QStringLiteral(" Go"));
    EXPECT_EQ(PvxGlobal::ERR_OP_INTERROTTA(), QStringLiteral("Operation stopped by the user"));
    SetCurrentLanguage(mlItalian);
    // The Italian text has a blank on both sides, the English one only in front, so the two cannot
    // be derived from one trimming rule.
    EXPECT_EQ(PvxGlobal::CST_GO(), QStringLiteral(" Vai "));
    EXPECT_EQ(PvxGlobal::CST_NOME_CAMPO(), QStringLiteral("%s%s%s Nome campo: %s %s"));
    EXPECT_EQ(PvxGlobal::CONFERMA_SVUOTA_DIZIONARIO(),
              QStringLiteral("Il Dizionario Dati %s verrà SVUOTATO !!! Continuare?"));
}

// Runs the registration against a repository inside the case's own folder and judges it by the
// unit file it leaves on disk. The order is SetupMultiLanguage, which tells the engine folder and
// language, then RegisterMessages. The folder does not exist beforehand, so a unit file found
// later comes from the registration.
class PvxGlobalRegistrationTest : public TPvxGlobalTest
{
protected:
    // The trailing slash is needed because UnitFile appends the rest of the path directly.
    QString Repository() const { return m_folder.Path() + QStringLiteral("/TrxRepository/"); }
    QString UnitFile() const { return Repository() + QStringLiteral("ENG/Units/PvxGlobal.xml"); }

    // The message keys of the saved unit file, in record order.
    QStringList SavedKeys() const
    {
        // Opens the file with a translator of its own instead of asking the engine, so the keys
        // are those on disk. The pointer owns the translator, which is destroyed when the keys
        // have been collected.
        std::unique_ptr<TCDSTranslator> translator(
            TCDSTranslator::CreateCDSTranslator(nullptr, UnitFile(), mlEnglish));
        translator->OpenCDS();
        QStringList keys;
        for (translator->First(); !translator->Eof(); translator->Next())
            keys << translator->PropNameField()->AsString();
        return keys;
    }

    // Gives empty bytes when the file cannot be opened, just as for an empty file. A caller
    // comparing two results must first make sure that one of them is not empty.
    static QByteArray ReadFile(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(PvxGlobalRegistrationTest, EnglishRegistrationKeepsEveryMessageButTheScriptTypeCaptions)
{
    SetupMultiLanguage(Repository(), mlEnglish, true);
    PvxGlobal::RegisterMessages();
    // Shuts the engine down so that the check rests on the saved file and not on what the engine
    // still holds. It is started again because TearDown finalizes it once more.
    FinalizeMultiLanguage();
    InitializeMultiLanguage();

    const QStringList keys = SavedKeys();
    // 290 catalogue messages less the 4 script type captions.
    EXPECT_EQ(keys.size(), 286);
    // The record keeps the key with its leading blank, and no trimmed twin is written beside it.
    EXPECT_TRUE(keys.contains(QStringLiteral(" MODULO_READONLY")));
    EXPECT_FALSE(keys.contains(QStringLiteral("MODULO_READONLY")));
    for (const char *caption : ScriptTypeCaptions)
        EXPECT_FALSE(keys.contains(QLatin1String(caption))) << caption;
}

TEST_F(PvxGlobalRegistrationTest, SecondRegistrationChangesNoByte)
{
    // The first pass creates the file. The second, after the engine has been restarted, meets a
    // file that already holds the messages and must leave it as it is: no duplicate records, no
    // new order, no changed bytes.
    SetupMultiLanguage(Repository(), mlEnglish, true);
    PvxGlobal::RegisterMessages();
    const QByteArray first = ReadFile(UnitFile());
    // Without this the comparison at the end would also succeed if neither pass had written a
    // file, because ReadFile answers both cases with empty bytes.
    ASSERT_FALSE(first.isEmpty());

    // Drops what the first pass left in memory, so the second one behaves like a new start of the
    // program on an existing repository.
    FinalizeMultiLanguage();
    InitializeMultiLanguage();
    SetupMultiLanguage(Repository(), mlEnglish, true);
    PvxGlobal::RegisterMessages();
    EXPECT_EQ(ReadFile(UnitFile()), first);
}

// Same calls as in the English cases, with Italian as the language: the registration then leaves
// the ENG unit file uncreated.
TEST_F(PvxGlobalRegistrationTest, ItalianRegistrationWritesNothing)
{
    SetupMultiLanguage(Repository(), mlItalian, true);
    PvxGlobal::RegisterMessages();
    EXPECT_FALSE(QFile::exists(UnitFile()));
}

} // namespace
