#pragma once
/// Printing a message. The printer set-up KORPRN.CFG (one 132-byte record):
///     0  1 Port (1 = LPT1, else LPT2)     1 26 LqOn     27 26 LqOff
///    53 26 BoldOn    79 26 BoldOff       105 26 InitCodes   131 1 UseLq
/// sequences as length-prefixed bytes (at most 25). The printer definitions
/// KORVAN.PRD: records of 572 bytes, 22 such strings: 0 the name, 1 init,
/// 2 bold on, 3 bold off, 20 LQ on, 21 LQ off.
///
/// LPT1 is the system's default printer, LPT2 the printer named LPT2; the
/// job goes to `lpr` as raw bytes when the printer is closed.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/charset.h"
#include "tv/tdialog.h"

namespace korvan {

class FileSystem;
class Services;
class TCheckBoxes;
class TInputLine;
class TListBox;
class TRadioButtons;
class UserPort;
struct ShownMessage;

constexpr const char* kPrinterSetupFile = "KORPRN.CFG";
constexpr const char* kPrinterDefinitions = "KORVAN.PRD";
constexpr std::size_t kPrinterSetupSize = 132;
constexpr std::size_t kPrinterDefinitionSize = 572;

struct TPrinterSetup {
    std::uint8_t Port = 1;
    std::string LqOn, LqOff, BoldOn, BoldOff, InitCodes;
    bool UseLq = false;
    bool operator==(const TPrinterSetup&) const = default;
};
std::array<std::uint8_t, kPrinterSetupSize> encodePrinterSetup(const TPrinterSetup& setup);
TPrinterSetup decodePrinterSetup(const std::array<std::uint8_t, kPrinterSetupSize>& record);
/// KORPRN.CFG, or the built set-up (LPT1, no letter quality, no sequences).
TPrinterSetup loadPrinterSetup(FileSystem& fs, const std::string& path = kPrinterSetupFile);

/// Decimal byte values as typed ("27, 64"): runs of digits and "#" are
/// tokens, anything else separates them; a token that is a number gives
/// its value modulo 256, any other nothing. At most 25 bytes.
std::string parseCodes(const std::string& text);
/// The bytes as "27,64".
std::string formatCodes(const std::string& bytes);

/// One print job. Everything does nothing once a write failed.
class TPrinter {
public:
    /// Loads the set-up and opens the port: "Error opening Printer port!"
    /// when there is no `lpr` to print with. Sends the init codes.
    /// Every file step goes through `fs`.
    TPrinter(UserPort& port, FileSystem& fs, const std::string& setupPath = kPrinterSetupFile);
    ~TPrinter();

    void write(const std::string& text);
    void writeln(const std::string& text);
    void lq_on();
    void lq_off();
    void bold_on();
    void bold_off();
    void form_feed();
    void send_init();
    /// Hands the job to lpr; false (error flag set) when that fails.
    bool done();
    bool failed() const { return error_; }
    const TPrinterSetup& setup() const { return setup_; }

private:
    UserPort& port_;
    FileSystem& fs_;
    TPrinterSetup setup_;
    std::string job_;
    bool error_ = false;
    bool done_ = false;
};

/// Prints the message (Ctrl+P).
void print_msg(Services& services, const ShownMessage& message);

/// Asks for a file and writes the message to it with a header block,
/// colour codes stripped, as UTF-8 text with LF line ends (Ctrl+W).
void export_message(Services& services, const ShownMessage& message);

/// The lines of an exported message, in UTF-8: the header block, then the
/// text, read in the character set `charset` it was sent in.
std::vector<std::string> exportLines(const std::string& areaName, const struct TMsgHdrRec& h,
                                     const std::string& text, TextCharset charset);

/// Options > Printer: the set-up, and printers to take it from.
class TPrinterDlg : public TDialog {
public:
    /// `port` tells the user what failed; files are read and written
    /// through `fs`.
    TPrinterDlg(UserPort& port, FileSystem& fs, std::string setupPath = kPrinterSetupFile,
                         std::string definitions = kPrinterDefinitions);
    void handleEvent(TEvent& event) override;
    void load_setup();
    void load_printers();
    bool save_setup();
    void take_printer();

    std::array<TInputLine*, 5> Inputs{};  ///< Init, Bold On, Bold Off, LQ On, LQ Off
    TRadioButtons* Port = nullptr;
    TCheckBoxes* UseLq = nullptr;
    TListBox* Printers = nullptr;

private:
    UserPort& userPort_;
    FileSystem& fs_;
    std::string setupPath_;
    std::string definitions_;
};

}  // namespace korvan
