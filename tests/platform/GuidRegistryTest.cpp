/*
 * Checks the text forms of GUIDs, the registry kept in a per-user file, and the program's command
 * line, version and folders. An environment variable names the registry's folder, so each registry
 * test creates a TConfigFolderScope before its first TRegistry and works in an empty store. Keys
 * and values must survive from one registry object to the next, with names compared without case.
 */
#include "AppInfo.h"
#include "Guids.h"
#include "Registry.h"
#include "StringList.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Points the per-user store at a fresh folder for one test.
class TConfigFolderScope
{
public:
    // The old setting is saved in the initialiser, before the body overwrites it. On the way out,
    // the destructor's body restores it before the test folder member is destroyed.
    TConfigFolderScope() : m_saved(qgetenv("HVWORKBENCH_CONFIG_DIR"))
    {
        qputenv("HVWORKBENCH_CONFIG_DIR", m_folder.Path().toUtf8());
    }
    ~TConfigFolderScope() { qputenv("HVWORKBENCH_CONFIG_DIR", m_saved); }
    const TTestFolder &Folder() const { return m_folder; }

private:
    TTestFolder m_folder;
    QByteArray m_saved;
};

} // namespace

TEST(Guids, WritesBothHexFormsOfOneGuid)
{
    const TGUID guid = StringToGUID("{00112233-4455-6677-8899-AABBCCDDEEFF}");
    EXPECT_EQ(GUIDToString(guid), "{00112233-4455-6677-8899-AABBCCDDEEFF}");
    EXPECT_EQ(GUIDToTextOrderHex(guid), "00112233445566778899AABBCCDDEEFF");
    // Memory order reverses the bytes inside the first three fields, so 00112233 becomes 33221100,
    // 4455 becomes 5544 and 6677 becomes 7766. The last eight bytes keep their order.
    EXPECT_EQ(GUIDToMemoryOrderHex(guid), "33221100554477668899AABBCCDDEEFF");
    TGUID back;
    ASSERT_TRUE(TryMemoryOrderHexToGUID("33221100554477668899aabbccddeeff", back));
    EXPECT_EQ(back, guid);
    ASSERT_TRUE(TryTextOrderHexToGUID("00112233445566778899AABBCCDDEEFF", back));
    EXPECT_EQ(back, guid);
    EXPECT_EQ(StringToGUID("00112233-4455-6677-8899-aabbccddeeff"), guid);
    // One digit short in the last group; the text is refused and not padded.
    EXPECT_THROW(StringToGUID("{00112233-4455-6677-8899-AABBCCDDEEF}"), EConvertError);
    EXPECT_FALSE(TryTextOrderHexToGUID("00112233445566778899AABBCCDDEEFG", back));
    EXPECT_EQ(QUuidToGUID(GUIDToQUuid(guid)), guid);
    EXPECT_NE(CreateGUID(), CreateGUID());
}

TEST(TRegistry, KeepsValuesPerUserAcrossInstances)
{
    TConfigFolderScope scope;
    {
        TRegistry registry;
        // The second argument allows the key to be created; without it, opening a missing key
        // fails.
        ASSERT_FALSE(registry.OpenKey("\\Software\\Corvane\\HVWorkbench", false));
        ASSERT_TRUE(registry.OpenKey("\\Software\\Corvane\\HVWorkbench", true));
        registry.WriteString("Language", "ENG");
        registry.WriteInteger("FontHeight", -12);
        registry.WriteBool("LargeIcon", true);
        // Line breaks and backslashes must come back unchanged from the text file that holds them.
        registry.WriteString("Notes", "line 1\r\nline 2 C:\\dir");
    }
    // The first object is gone by now, so what this one reads can only come from the store.
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly("\\software\\CORVANE\\hvworkbench"));
    EXPECT_EQ(registry.ReadString("language"), "ENG");
    EXPECT_EQ(registry.ReadInteger("FontHeight"), -12);
    EXPECT_TRUE(registry.ReadBool("LargeIcon"));
    EXPECT_EQ(registry.ReadString("Notes"), "line 1\r\nline 2 C:\\dir");
    EXPECT_EQ(registry.ReadString("Missing"), "");
    // A missing number throws, whereas a missing string just reads as empty.
    EXPECT_THROW(registry.ReadInteger("Missing"), ERegistryException);
    EXPECT_THROW(registry.ReadInteger("Language"), ERegistryException);
    // The key was opened for reading only, so the write is refused.
    EXPECT_THROW(registry.WriteString("Language", "ITA"), ERegistryException);
    EXPECT_TRUE(QFile::exists(scope.Folder().File("registry.ini")));
}

TEST(TRegistry, TreatsEverySeparatorAsAKeyLevel)
{
    TConfigFolderScope scope;
    TRegistry registry;
    // Slashes and backslashes both divide levels, and several in a row count as one, so
    // \/usr/bin// gives just the levels usr and bin.
    ASSERT_TRUE(registry.OpenKey("\\Software\\Corvane\\/usr/bin//hvworkbench", true));
    registry.WriteString("Language", "DEU");
    registry.CloseKey();
    EXPECT_TRUE(registry.KeyExists("\\Software\\Corvane\\usr\\bin\\hvworkbench"));
    EXPECT_TRUE(registry.KeyExists("Software/Corvane/usr"));
    ASSERT_TRUE(registry.OpenKey("\\Software\\Corvane", false));
    TStringList children;
    registry.GetKeyNames(children);
    EXPECT_EQ(children.ToStringList(), QStringList({"usr"}));
    // Without a leading separator the path is taken from the key that is open now.
    ASSERT_TRUE(registry.OpenKey("usr\\bin\\hvworkbench", false));
    EXPECT_EQ(registry.ReadString("Language"), "DEU");
    EXPECT_TRUE(registry.DeleteValue("Language"));
    EXPECT_FALSE(registry.ValueExists("Language"));
    // A leading separator starts from the root, whichever key is open. Deleting a key takes its
    // subkeys with it, as the next check shows.
    EXPECT_TRUE(registry.DeleteKey("\\Software\\Corvane\\usr"));
    EXPECT_FALSE(registry.KeyExists("\\Software\\Corvane\\usr\\bin"));
}

TEST(AppInfo, AnswersCommandLineAndVersion)
{
    SetCommandLine({"/opt/hv/bin/hvworkbench", "/data/dict", "-lang=it"});
    // The first entry is the program itself and is not counted, so three entries give two
    // parameters.
    EXPECT_EQ(ParamCount(), 2);
    EXPECT_EQ(ParamStr(1), "/data/dict");
    EXPECT_EQ(ParamStr(3), "");
    // The command line is shared by the whole process, so the real one is put back.
    SetCommandLine(QCoreApplication::arguments());
    EXPECT_EQ(ProgramVersion().Major, 7);
    EXPECT_EQ(ProgramVersion().Minor, 5);
    // Both folders end in a slash, so a file name can be appended directly.
    EXPECT_TRUE(ProgramFolder().endsWith('/'));
    EXPECT_TRUE(TempFolder().endsWith('/'));
}
