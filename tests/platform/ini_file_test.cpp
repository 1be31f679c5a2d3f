/*
 * Tests the INI helpers in platform::ini, each call reading or writing a real file in a fresh
 * TempDir. Lookups ignore the case of section and key names, and a missing file, section or key
 * reads as an empty string. keyNames lists the first matching section's keys together with any
 * keys above the first header. Writes replace a key where it stands or append it at the end of its
 * section, and they keep the file's comments, line ends and byte-order mark. Long values are cut
 * on reading, and a failed write throws platform::Error and leaves no file.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>

#include "platform/errors.h"
#include "platform/files.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::ini::readValue;
using platform::ini::writeValue;
using testing_support::readFile;
using testing_support::TempDir;

TEST(IniFile, ReadsWithoutRegardToCase) {
    TempDir dir;
    const std::string f = dir.write("a.ini",
                                    "; comment\r\n[Sonhall]\r\nPort = 23 \r\nname=\"quoted\"\r\n"
                                    "[other]\r\nport=99\r\n");
    // Spaces around the key and the value are trimmed, and the header's mixed case still matches.
    EXPECT_EQ(readValue(f, "SONHALL", "PORT"), "23");
    EXPECT_EQ(readValue(f, "sonhall", "port"), "23");
    // Double quotes around a value are not part of what is returned.
    EXPECT_EQ(readValue(f, "SONHALL", "NAME"), "quoted");
    EXPECT_EQ(readValue(f, "OTHER", "PORT"), "99");
    // A missing key, section or file each reads as an empty string rather than an error.
    EXPECT_EQ(readValue(f, "SONHALL", "MISSING"), "");
    EXPECT_EQ(readValue(f, "MISSING", "PORT"), "");
    EXPECT_EQ(readValue(dir / "missing.ini", "SONHALL", "PORT"), "");
}

TEST(IniFile, KeyNamesOfTheFirstSectionOfTheName) {
    TempDir dir;
    // Only the first [sonpad] is listed: LATE under the later [SONPAD] is not, the comment and the
    // line without '=' are skipped, and Port loses its leading space.
    const std::string f =
        dir.write("a.ini",
                  "A=0\r\n[Other]\r\nB=1\r\n[sonpad]\r\n; note\r\n Port = 1\r\n"
                  "no key here\r\nname=x\r\n[OTHER]\r\nC=2\r\n[SONPAD]\r\nLATE=3\r\n");
    // The keys before any header count as every section's.
    EXPECT_EQ(platform::ini::keyNames(f, "SONPAD"),
              (std::vector<std::string>{"A", "Port", "name"}));
    // With no matching section, only the key above every header remains.
    EXPECT_EQ(platform::ini::keyNames(f, "MISSING"), std::vector<std::string>{"A"});
    EXPECT_TRUE(platform::ini::keyNames(dir / "missing.ini", "SONPAD").empty());
}

TEST(IniFile, WritesInPlaceAndAppendsAtTheEndOfTheSection) {
    TempDir dir;
    const std::string f = dir.write("a.ini",
                                    "; keep me\r\n[SONHALL]\r\nPORT=23\r\nFOREIGN=1\r\n\r\n"
                                    "[OTHER]\r\nX=1\r\n");
    // The existing line is rewritten in place with the key spelled as passed ("port"), so the
    // stored case follows the last writer.
    writeValue(f, "sonhall", "port", "2323");
    // The new key goes after the section's last key line, before the blank line that separates it
    // from [OTHER].
    writeValue(f, "SONHALL", "NEW", "v");
    // A section that is not in the file is appended with its header at the end.
    writeValue(f, "THIRD", "K", "3");
    EXPECT_EQ(readFile(f),
              "; keep me\r\n[SONHALL]\r\nport=2323\r\nFOREIGN=1\r\nNEW=v\r\n\r\n"
              "[OTHER]\r\nX=1\r\n[THIRD]\r\nK=3\r\n");
}

TEST(IniFile, NewFileAndFilesWithoutFinalLineEnd) {
    TempDir dir;
    const std::string fresh = dir / "new.ini";
    writeValue(fresh, "S", "K", "V");
    // A file that did not exist is created with CRLF line ends.
    EXPECT_EQ(readFile(fresh), "[S]\r\nK=V\r\n");

    const std::string lf = dir.write("lf.ini", "[S]\nA=1");
    // The file's LF ends are kept, and "A=1" gets the line end it lacked before B=2 is appended.
    writeValue(lf, "S", "B", "2");
    EXPECT_EQ(readFile(lf), "[S]\nA=1\nB=2\n");
}

TEST(IniFile, LongValuesAreCutOnReading) {
    TempDir dir;
    const std::string f = dir / "long.ini";
    writeValue(f, "S", "K", std::string(3000, 'x'));
    // The 3000-character write reads back as kMaxValueLength characters, all 'x'.
    EXPECT_EQ(readValue(f, "S", "K"), std::string(platform::ini::kMaxValueLength, 'x'));
}

TEST(IniFile, FailedWriteNamesTheFileAndLeavesNothing) {
    TempDir dir;
    // The folder is never created, so the write cannot open its target.
    const std::string f = dir / "missing folder/a.ini";
    try {
        writeValue(f, "S", "K", "V");
        ADD_FAILURE() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + f);
    }
    // The directory stays empty, so a failed write leaves no file behind.
    EXPECT_TRUE(platform::files::listFiles(dir.path(), "*").empty());
}

TEST(IniFile, EveryAccessSeesChangesMadeByOthers) {
    TempDir dir;
    const std::string f = dir.write("a.ini", "[S]\r\nK=1\r\n");
    EXPECT_EQ(readValue(f, "S", "K"), "1");
    // The file changes between reads; the second read returns 2, so each call reads the file anew.
    dir.write("a.ini", "[S]\r\nK=2\r\n");
    EXPECT_EQ(readValue(f, "S", "K"), "2");
}

// Files as other editors leave them: lone CR or lone LF line ends, a UTF-8 byte-order mark,
// keys above the section's header or without one. Every key is read; a write changes its own
// lines only and leaves every other byte, the mark and the line ends included.
TEST(IniFile, LineEndsAByteOrderMarkAndKeysBeforeAnyHeader) {
    const struct {
        const char* what;
        std::string text;
        std::string afterWrite;  // NAME=DEN and a new key NEW=1 written into SONPAD
    } cases[] = {
        {"lone CR", "[SONPAD]\rCLIENT NAME=KITCHEN\rDIRECTORIES=1\rMP3 PATH1=/M/\r",
         "[SONPAD]\rCLIENT NAME=DEN\rDIRECTORIES=1\rMP3 PATH1=/M/\rNEW=1\r"},
        {"lone LF", "[SONPAD]\nCLIENT NAME=KITCHEN\nDIRECTORIES=1\nMP3 PATH1=/M/\n",
         "[SONPAD]\nCLIENT NAME=DEN\nDIRECTORIES=1\nMP3 PATH1=/M/\nNEW=1\n"},
        {"mixed", "[SONPAD]\r\nCLIENT NAME=KITCHEN\rDIRECTORIES=1\nMP3 PATH1=/M/",
         "[SONPAD]\r\nCLIENT NAME=DEN\rDIRECTORIES=1\nMP3 PATH1=/M/\r\nNEW=1\r\n"},
        {"byte-order mark",
         "\xEF\xBB\xBF[SONPAD]\r\nCLIENT NAME=KITCHEN\r\nDIRECTORIES=1\r\n"
         "MP3 PATH1=/M/\r\n",
         "\xEF\xBB\xBF[SONPAD]\r\nCLIENT NAME=DEN\r\nDIRECTORIES=1\r\nMP3 PATH1=/M/\r\nNEW=1\r\n"},
        {"no header", "CLIENT NAME=KITCHEN\r\nDIRECTORIES=1\r\nMP3 PATH1=/M/\r\n",
         "CLIENT NAME=DEN\r\nDIRECTORIES=1\r\nMP3 PATH1=/M/\r\nNEW=1\r\n"},
        {"keys above the header",
         "; mine\r\nCLIENT NAME=KITCHEN\r\n\r\n[SONPAD]\r\nDIRECTORIES=1\r\n"
         "MP3 PATH1=/M/\r\n[OTHER]\r\nX=1\r\n",
         "; mine\r\nCLIENT NAME=DEN\r\n\r\n[SONPAD]\r\nDIRECTORIES=1\r\nMP3 PATH1=/M/\r\nNEW=1\r\n"
         "[OTHER]\r\nX=1\r\n"},
        {"keys above another section",
         "CLIENT NAME=KITCHEN\nDIRECTORIES=1\nMP3 PATH1=/M/\n"
         "[OTHER]\nX=1\n",
         "CLIENT NAME=DEN\nDIRECTORIES=1\nMP3 PATH1=/M/\nNEW=1\n[OTHER]\nX=1\n"},
    };
    // Each case gets its own directory, so earlier writes cannot leak into later cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string f = dir.write("sonpad2.kvc", c.text);
        EXPECT_EQ(readValue(f, "SONPAD", "CLIENT NAME"), "KITCHEN");
        EXPECT_EQ(readValue(f, "SONPAD", "DIRECTORIES"), "1");
        EXPECT_EQ(readValue(f, "SONPAD", "MP3 PATH1"), "/M/");
        EXPECT_EQ(platform::ini::keyNames(f, "SONPAD"),
                  (std::vector<std::string>{"CLIENT NAME", "DIRECTORIES", "MP3 PATH1"}));
        // Both pairs go in one call: CLIENT NAME is replaced in place and NEW is appended.
        platform::ini::writeValues(f, "SONPAD", {{"CLIENT NAME", "DEN"}, {"NEW", "1"}},
                                   platform::ini::Keep::OtherLines);
        // In the "mixed" case the appended NEW=1 ends with CRLF like the first line, and the
        // unterminated last line gains one.
        EXPECT_EQ(readFile(f), c.afterWrite);
    }
}

}  // namespace
