// Files a user writes with other tools, and KORVAN's own small records, as
// composing reads them: QWKQUOTE.TXT's macros expanded over a message
// header, QWKTAGL.TXT counted, picked and listed through a line index, the
// tagline of a message text, a .CCL list and KORPRN.CFG with its codes.
#include <array>
#include <cstdlib>
#include <algorithm>

#include "platform/disk.h"
#include "fuzz_support.h"
#include "msgbase/records.h"
#include "qwk/text_lines.h"
#include "reader/line_index.h"
#include "outgoing/compose.h"
#include "replies/quoted_text.h"
#include "replies/header_dialog.h"
#include "replies/printer.h"

using namespace korvan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parts = fuzz::splitParts(data, size, 4);
    const std::string top = fuzz::scratchDir() + "user/";
    fuzz::resetDir(top);

    // The quote header over a header whose fields are the input's bytes.
    std::array<std::uint8_t, kMsgHdrRecSize> raw{};
    std::copy_n(parts[1].begin(), std::min(parts[1].size(), raw.size()), raw.begin());
    TMsgHdrRec quoted = decodeMsgHdrRec(ConstRecordBytes<kMsgHdrRecSize>(raw.data(), raw.size()));
    (void)expandQuoteHeader(splitTextLines(parts[0]), quoted);
    (void)quoteInitials(std::string(parts[1]));
    (void)replySubject(std::string(parts[1]));
    (void)tagLineOf(std::string(parts[0]));
    for (bool strip : {false, true}) (void)messageLines(std::string(parts[0]), "JD> ", strip);

    // The tagline file: counted, each line read back, and listed.
    fuzz::writeFile(top + "QWKTAGL.TXT", parts[0]);
    long count = 0;
    if (countLines(realFileSystem(), top + "QWKTAGL.TXT", &count)) {
        std::string line;
        for (long k = 1; k <= count && k <= 64; ++k)
            if (!nthLine(realFileSystem(), top + "QWKTAGL.TXT", k, &line)) std::abort();  // it was counted
    }
    TLineIndex index(top + "QWKTAGL.TXT", top, realFileSystem());
    if (index.isOpen()) {
        std::string line;
        for (long k = 0; k < index.lineCount() && k < 64; ++k)
            if (!index.getLine(k, &line) || line.size() > 255) std::abort();
    }

    std::array<std::uint8_t, kCopyListSize> ccl{};
    std::copy_n(parts[2].begin(), std::min(parts[2].size(), ccl.size()), ccl.begin());
    auto copies = decodeCopyList(ccl);
    for (const std::string& c : copies)
        if (c.size() > 25) std::abort();
    // What was read is written back as it was read.
    if (decodeCopyList(encodeCopyList(copies)) != copies) std::abort();

    fuzz::writeFile(top + "KORPRN.CFG", parts[3]);
    TPrinterSetup setup = loadPrinterSetup(realFileSystem(), top + "KORPRN.CFG");
    for (const std::string* codes : {&setup.InitCodes, &setup.BoldOn, &setup.BoldOff, &setup.LqOn, &setup.LqOff})
        if (codes->size() <= 25 && parseCodes(formatCodes(*codes)) != *codes) std::abort();
    (void)parseCodes(std::string(parts[3]));
    return 0;
}
