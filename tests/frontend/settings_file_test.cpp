// "Shezhi.lib" byte for byte: the first save, positions taken from the header, the text rules
// of the path fields, and damaged or unreachable files.

#include "frontend/settings_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "common/error.h"
#include "tests/support/temp_folder.h"

namespace velmora::frontend {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Each test gets its own temporary folder. path_ is the settings file's path inside it, as
// SettingsFile::InFolder builds it. Load reads the whole file as bytes, and Store replaces the
// file with exactly the given bytes.
class SettingsFileTest : public ::testing::Test {
  protected:
    // SetUp runs after the member initialisers, so dir_ already holds the temporary folder's path
    // here.
    void SetUp() override { path_ = SettingsFile::InFolder(dir_.string()); }

    Bytes Load() const {
        std::ifstream in(path_, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void Store(const Bytes& bytes) const {
        std::ofstream(path_, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    // Writes value little-endian over bytes offset..offset+3. For example, 1100 (0x44C) gives 4C
    // 04 00 00. The cast to uint32 keeps the shift well defined for negatives, so -7 gives F9 FF
    // FF FF. The caller must size bytes to at least offset+4.
    static void PutWord(Bytes& bytes, std::size_t offset, std::int32_t value) {
        for (std::size_t k = 0; k < 4; ++k) {
            bytes[offset + k] =
                static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> (8 * k));
        }
    }
    // UTF-16LE units of `text` at byte `offset`.
    static void PutText(Bytes& bytes, std::size_t offset, const std::u16string& text) {
        // Writes the low byte and then the high byte of each unit, so 'x' becomes 78 00. No
        // terminator is written, and bytes past the text stay as they were.
        for (char16_t u : text) {
            bytes[offset++] = static_cast<std::uint8_t>(u & 0xFF);
            bytes[offset++] = static_cast<std::uint8_t>(u >> 8);
        }
    }

    // folder_ is declared before dir_, so it is constructed first and dir_ can take its path.
    test::TempFolder folder_{"velmora-settings"};
    const fs::path dir_ = folder_.Path();
    std::string path_;
};

TEST_F(SettingsFileTest, AMissingFileReadsAllClearAndIsLeftBehindEmpty) {
    EXPECT_EQ(path_, (dir_ / "Shezhi.lib").string());
    EXPECT_EQ(SettingsFile(path_).Read(), Settings{});
    EXPECT_TRUE(fs::is_regular_file(path_));
    EXPECT_EQ(fs::file_size(path_), 0u);
}

// Header words sit at offsets 0, 4, 16 and 20 for the four options, in the order Settings lists
// them, and at 8 and 12 for the 1-based field positions 100 and 1100. Each field is 1000 bytes
// (500 units), so the file ends at 1099 + 1000 = 2099 bytes.
TEST_F(SettingsFileTest, TheFirstSaveIs2099BytesLaidOutWordByWord) {
    SettingsFile file(path_);
    file.Write({1, 2, 0, 1, u"/home/用户/key.bin", u"/lock"});
    Bytes expected(2099, 0);
    for (auto [offset, value] : {std::pair{0, 1}, {4, 2}, {8, 100}, {12, 1100}, {16, 0}, {20, 1}}) {
        PutWord(expected, static_cast<std::size_t>(offset), value);
    }
    PutText(expected, 99, u"/home/用户/key.bin");
    PutText(expected, 1099, u"/lock");
    EXPECT_EQ(Load(), expected);
    // Grayed values (2) and both paths come back as saved.
    EXPECT_EQ(file.Read(), (Settings{1, 2, 0, 1, u"/home/用户/key.bin", u"/lock"}));

    // Saving with empty paths leaves only the header's words.
    file.Write({});
    // Even an all-clear save writes both default positions and zero-fills both fields.
    Bytes empty(2099, 0);
    PutWord(empty, 8, 100);
    PutWord(empty, 12, 1100);
    EXPECT_EQ(Load(), empty);
}

TEST_F(SettingsFileTest, ASaveKeepsWhatItDoesNotWrite) {
    // Varied bytes, so that keeping them from the wrong place shows.
    Bytes old(3000);
    // Byte i holds (i*7+3) mod 256, so a byte copied from a shifted place would differ. For
    // example, byte 101 was 710 mod 256 = 198.
    for (std::size_t i = 0; i < old.size(); ++i) old[i] = static_cast<std::uint8_t>(i * 7 + 3);
    Store(old);
    SettingsFile(path_).Write({0, 1, 1, 0, u"p", u""});
    const Bytes now = Load();
    ASSERT_EQ(now.size(), 3000u);
    EXPECT_EQ(Bytes(now.begin() + 40, now.begin() + 99), Bytes(old.begin() + 40, old.begin() + 99));
    EXPECT_EQ(Bytes(now.begin() + 2099, now.end()), Bytes(old.begin() + 2099, old.end()));
    EXPECT_EQ(now[99], 'p');
    // The text field is zero-padded after "p" ('p' and 0 at 99 and 100), so byte 101 is
    // overwritten with 0 even though the old byte there was 198.
    EXPECT_EQ(now[101], 0);
}

// The header holds 1-based positions, and the test puts each text at position minus 1. A position
// of 0, below 1 (-7) or past the end (INT_MAX) falls back to 100 or 1100. With 2991, the field
// starts at 0-based 2990, where only 10 bytes remain: just enough for "first".
TEST_F(SettingsFileTest, FieldsAreReadWhereTheHeaderSaysWithDefaultsForZeroOrDamage) {
    struct Case {
        const char* what;
        std::int32_t position1, position2;  // header words 3 and 4
        std::size_t text1At, text2At;       // where the test puts the texts (0-based)
    };
    const Case cases[] = {
        {"positions 0 mean 100 and 1100", 0, 0, 99, 1099},
        {"other positions are honoured", 1500, 200, 1499, 199},
        {"below 1 or past the end fall back", -7, 2147483647, 99, 1099},
        {"a field may run past the end of the file", 2991, 0, 2990, 1099},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes(3000, 0);
        PutWord(bytes, 8, c.position1);
        PutWord(bytes, 12, c.position2);
        PutText(bytes, c.text1At, u"first");
        PutText(bytes, c.text2At, u"second");
        Store(bytes);
        const Settings s = SettingsFile(path_).Read();
        EXPECT_EQ(s.Text1, u"first");
        EXPECT_EQ(s.Text2, u"second");
    }
}

// A position at the file's last byte is inside the file and is honoured: its field is that one
// byte and zeros, so the text is empty, not the text at the default place.
TEST_F(SettingsFileTest, APositionAtTheLastByteIsStillUsed) {
    Bytes bytes(3000, 0);
    // Position 3000 is 0-based byte 2999, the last byte, which is zero, so the text read there is
    // empty.
    PutWord(bytes, 8, 3000);
    PutText(bytes, 99, u"default place");
    Store(bytes);
    EXPECT_EQ(SettingsFile(path_).Read().Text1, u"");
}

TEST_F(SettingsFileTest, OptionWordsOutsideZeroToTwoReadAsClear) {
    struct Case {
        std::int32_t word;
        std::int32_t expected;
    };
    // Only 0, 1 and 2 survive. The smallest int is written as -2147483647 - 1 because the literal
    // 2147483648 does not fit in an int.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 0}, Case{-1, 0},
                         Case{65536, 0}, Case{-2147483647 - 1, 0}}) {
        SCOPED_TRACE(c.word);
        // A 40-byte file holds the header but no text fields.
        Bytes bytes(40, 0);
        for (std::size_t offset : {0u, 4u, 16u, 20u}) PutWord(bytes, offset, c.word);
        Store(bytes);
        const Settings s = SettingsFile(path_).Read();
        EXPECT_EQ(s.Check1, c.expected);
        EXPECT_EQ(s.Check2, c.expected);
        EXPECT_EQ(s.Check3, c.expected);
        EXPECT_EQ(s.Check4, c.expected);
    }
}

// Trailing blanks are removed before the text is cut at a NUL. So "/a/b  " followed by zero units
// keeps its blanks: the field ends in NULs, not blanks.
TEST_F(SettingsFileTest, PathTextsLoseTrailingBlanksThenEndAtTheFirstNul) {
    const std::u16string full(500, u'x');
    struct Case {
        const char* what;
        std::u16string field;  // the units put at position 100 (the rest of the field is 0)
        std::u16string expected;
    };
    const Case cases[] = {
        {"500 units without NUL", full, full},
        {"blanks up to the field's end go", u"/a/b" + std::u16string(496, u' '), u"/a/b"},
        {"blanks before the zero padding stay", u"/a/b  ", u"/a/b  "},
        {"the text ends at the first NUL", std::u16string(u"abc\0def", 7), u"abc"},
        {"an empty field", u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes(2099, 0);
        PutWord(bytes, 8, 100);
        PutWord(bytes, 12, 1100);
        PutText(bytes, 99, c.field);
        Store(bytes);
        EXPECT_EQ(SettingsFile(path_).Read().Text1, c.expected);
    }
}

TEST_F(SettingsFileTest, APathLongerThan500UnitsIsStoredAsItsFirst500) {
    std::u16string path;
    // Each piece adds 4 units, so the loop stops at exactly 600 units (150 pieces). The write
    // keeps only the first 500 units, and the file stays 2099 bytes.
    for (int i = 0; path.size() < 600; ++i) path += u"/目录" + std::u16string(1, u'a' + i % 26);
    SettingsFile file(path_);
    file.Write({0, 0, 0, 0, path, path.substr(0, 500)});
    EXPECT_EQ(fs::file_size(path_), 2099u);
    const Settings s = file.Read();
    EXPECT_EQ(s.Text1, path.substr(0, 500));
    EXPECT_EQ(s.Text2, path.substr(0, 500));
}

TEST_F(SettingsFileTest, AFileThatCannotBeOpenedGivesAnErrorNamingIt) {
    // The first path lies in a folder that does not exist; the second is the temporary folder
    // itself, which cannot be opened as a file. Read must throw an error whose text names the
    // path, and Write must throw too.
    for (const std::string& bad :
         {(dir_ / "no-such-folder" / "Shezhi.lib").string(), dir_.string()}) {
        SCOPED_TRACE(bad);
        try {
            SettingsFile(bad).Read();
            ADD_FAILURE() << "no error";
        } catch (const common::Error& e) {
            EXPECT_NE(std::string(e.what()).find(bad), std::string::npos) << e.what();
        }
        EXPECT_THROW(SettingsFile(bad).Write({}), common::Error);
    }
}

}  // namespace
}  // namespace velmora::frontend
