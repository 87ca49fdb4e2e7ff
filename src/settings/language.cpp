/*
 * Holds the program's two-language text table and the current language selector, and looks entries
 * up by 1-based number. setLanguage stores the selector (applyRunTimeCopies passes the low byte of
 * the configured Language). lang reads the selector on every call, so a change applies to each
 * later lookup without rebuilding anything. langText takes the language as an argument and returns
 * an empty view for a number outside 1 to kLangEntries, while lang returns a fixed marker text for
 * such a number and otherwise copies the chosen entry into a new string. Texts stay as stored
 * bytes, and nothing here converts their encoding.
 */
#include "settings/language.h"

namespace korvan {
namespace {

// One numbered text in both languages; entry n lives at kTable[n - 1]. Identical pairs, such as 82
// and 169 (both {"~Z~eige", "~S~how"}), stay separate entries, so each number can change on its
// own.
struct Entry {
    // German text. A literal is split as in "\x99" "ffnen" because a hex escape would otherwise
    // take in the hex letters that follow: "\x99ffnen" would read \x99ff as one escape.
    const char* german;
    // English text. Entries 69 and 70 share the German "~S~uchen" but differ here ("~S~earch",
    // "~F~ind"), so two entries cannot be merged because one language matches.
    const char* english;
};

// German first, English second, as code page 437 bytes (hence the escapes
// for umlauts). Indices never shift: entries nothing shows stay in place,
// and 144 and 145 are empty slots.
constexpr Entry kTable[kLangEntries] = {
    {"QWK-Paket von ", "QWK-Packet from "},  // 1
    {"Fehler beim Wechsel nach ", "Error changing directory to "},  // 2
    {"--- Dekomprimiere QWK-Paket ---", "--- Decompressing QWK-Packet ---"},  // 3
    {"Fehler beim Dekomprimieren", "Error uncompressing QWK-File"},  // 4
    {"Datei MESSAGES.DAT nicht vorhanden!", "File MESSAGES.DAT not found!"},  // 5
    {"QWK-Paket \x99" "ffnen", "Open QWK-File"},  // 6
    {"Bitte ausw\x84hlen:", "Please Select:"},  // 7
    {"Datei nicht gefunden: ", "File not found: "},  // 8
    {"Fehler beim Importieren aus ", "Error importing from "},  // 9
    {"Fehler beim Erzeugen von ", "Error creating file "},  // 10
    {"Fehler beim \x99" "ffnen von ", "Error opening file "},  // 11
    {"Liste der Systeme von KORVAN", "List of systems known to KORVAN"},  // 12
    {"Ausw\x84hlen des Nachrichtenbereichs", "Select Area"},  // 13
    {"Anz", "Num"},  // 14
    {"Neu", "New"},  // 15
    {"Fehler beim Lesen des Headers", "Error reading message header"},  // 16
    {"Unbekannter Nachrichtenbereich: ", "Unknown message area: "},  // 17
    {"Importiere von ", "Importing from "},  // 18
    {"~S~ystem w\x84hlen", "~S~elect System"},  // 19
    {"~I~nfo", "~A~bout"},  // 20
    {"~E~nde", "e~X~it"},  // 21
    {"~P~aket", "~P~acket"},  // 22
    {"~O~effnen", "~O~pen"},  // 23
    {"~S~chlie\xE1" "en", "~C~lose"},  // 24
    {"~B~ox \x94" "ffnen", "enter ~B~ox"},  // 25
    {"~N~achricht", "~M~essage"},  // 26
    {"~N~\x84" "chste", "~N~ext"},  // 27
    {"~V~orige", "~P~revious"},  // 28
    {"~A~ntwort", "~R~eply"},  // 29
    {"------------", "--------"},  // 30
    {"~L~\x94schen", "~D~elete"},  // 31
    {"s~I~chern", "e~X~port"},  // 32
    {"~D~rucken", "pr~I~nt"},  // 33
    {"~T~ype", "~T~ype"},  // 34
    {"~S~chreiben", "~W~rite"},  // 35
    {"~B~ereich", "~A~rea"},  // 36
    {"~W~echseln", "~C~hange"},  // 37
    {"~V~erzeichnis", "~L~ist"},  // 38
    {"~O~ptionen", "~O~ptions"},  // 39
    {"~K~onfiguration", "~S~etup"},  // 40
    {"~B~ildschirm", "s~C~reen"},  // 41
    {"~2~5 Zeilen", "~2~5 lines"},  // 42
    {"~4~3/50 Zeilen", "~4~3/50 lines"},  // 43
    {"~S~ichern", "~S~ave Options"},  // 44
    {"~L~aden", "~L~oad Options"},  // 45
    {"Nachrichten durchsuchen", "Scan Messages"},  // 46
    {"Zu suchender Text :", "String to look for :"},  // 47
    {"~B~etreff", "Scan ~S~ubject"},  // 48
    {"~T~ext", "Scan ~B~ody"},  // 49
    {"~A~lles", "Scan ~A~ll"},  // 50
    {"Gross/Kleinschrbg.", "Case Sensitive"},  // 51
    {"Alle Bereiche", "Scan all areas"},  // 52
    {"~S~uche", "~S~earch"},  // 53
    {"~A~bbruch", "~C~ancel"},  // 54
    {"Fehler beim L\x94schen von ", "Error erasing "},  // 55
    {"Keine Area-Liste gefunden!", "No area list present!"},  // 56
    {"Suchtext nicht gefunden.", "String not found."},  // 57
    {"Suchergebnis", "Scan Result"},  // 58
    {"Tagline Ausw\x84hlen", "Choose Tagline"},  // 59
    {"Nachricht schreiben in Bereich ", "Post Message in area "},  // 60
    {"Fehler beim \x99" "ffnen der Nachricht", "Error opening message file"},  // 61
    {"~D~atei", "~F~ile"},  // 62
    {"~H~eader \x84ndern", "~C~hange header"},  // 63
    {"~E~ditieren", "~E~dit"},  // 64
    {"~W~iederherstellen", "~R~estore"},  // 65
    {"~A~usschneiden", "~C~ut"},  // 66
    {"~K~opieren", "C~o~py"},  // 67
    {"e~I~nf\x81gen", "~P~aste"},  // 68
    {"~S~uchen", "~S~earch"},  // 69
    {"~S~uchen", "~F~ind"},  // 70
    {"~E~rsetzen", "~R~eplace"},  // 71
    {"~W~iederholen", "Search ~a~gain"},  // 72
    {"Nachricht abschicken?", "Send message?"},  // 73
    {"Header-Informationen", "Specify header"},  // 74
    {" Von : ", "From : "},  // 75
    {"  An : ", "  To : "},  // 76
    {"Betr.: ", "Subj.: "},  // 77
    {"~P~rivat", "Pr~i~vate"},  // 78
    {"~W~\x84hlen", "~L~ist"},  // 79
    {"Liste der Nachrichten in ", "List of messages in area "},  // 80
    {"~G~ehezu", "~G~oto"},  // 81
    {"~Z~eige", "~S~how"},  // 82
    {"Von", "From"},  // 83
    {"Betr.", "Subj."},  // 84
    {"Schreiben hier nicht m\x94glich!", "Can`t post in this area!"},  // 85
    {"Keine zu beantwortende Nachricht!", "No message to reply to!"},  // 86
    {"Nachricht Sichern", "Export Message"},  // 87
    {"Dateiname: ", "Enter file name:"},  // 88
    {" nicht gefunden", " not found"},  // 89
    {"~K~alender", "~C~alendar"},  // 90
    {"Su~c~hen", "S~c~an"},  // 91
    {"Bereich W\x84hlen", "Choose Area"},  // 92
    {"-Pfad : ", " path : "},  // 93
    {"~N~achrichten behalten", "~K~eep message base"},  // 94
    {"~F~arbdarst.", "~U~se colors"},  // 95
    {" Zeilen", " Lines"},  // 96
    {"Ansicht", "Message Preview"},  // 97
    {"~V~orschau", "~V~iew"},  // 98
    {"W~e~chseln", "~S~elect"},  // 99
    {"Erzeuge Antwortfile", "Creating REP file"},  // 100
    {"Fehler beim Komprimieren: ", "Error compressing REP file : "},  // 101
    {"Antworten an ", "Clear old replies to "},  // 102
    {" l\x94schen?", "?"},  // 103
    {"Alte Datei ", "Delete old "},  // 104
    {"~M~anagement", "Ma~n~agement"},  // 105
    {"Programme Eintragen", "Configure Programs"},  // 106
    {"Fehler beim Speichern von ", "Error saving file "},  // 107
    {"Antwortnachrichten an ", "Handle Replies To "},  // 108
    {"~L~\x94schen", "~D~elete"},  // 109
    {"~Z~eigen", "~V~iew"},  // 110
    {"Ung\x81ltige Auswahl", "Invalid Selection"},  // 111
    {"Konfiguration", "Configuration"},  // 112
    {"Anz. Nachrichten pro Brett:", "Max. number of msgs. per area :"},  // 113
    {"~M~arkieren nach Ausgabe", "~M~ark read msgs."},  // 114
    {"e~I~nf\x81gen", "~I~nsert File"},  // 115
    {"Keine Nachricht ohne Thema!", "You have to enter a subject!"},  // 116
    {"R\x84ume Bretter auf", "Clearing Areas"},  // 117
    {"Kann Packer nicht ermitteln!", "Unable to find compression type!"},  // 118
    {"Men\x81s", "Menus"},  // 119
    {"Dialoge", "Dialogs"},  // 120
    {"Nachricht", "Message"},  // 121
    {"Ant~w~orten", "Re~p~lies"},  // 122
    {"F~a~rben", "C~o~lours"},  // 123
    {"~P~rogramme", "~P~rograms"},  // 124
    {"Nachricht Kopieren", "Carbon Copies"},  // 125
    {"~S~ichern", "~S~ave"},  // 126
    {"~L~aden", "~L~oad"},  // 127
    {"Dateiname (ohne .CCL) :", "Enter CC file name :"},  // 128
    {"Vorhandene Datei \x81" "berschreiben?", "File exists. Overwrite?"},  // 129
    {"Datei ausw\x84hlen", "Choose File"},  // 130
    {"Fehler beim Lesen aus", "Error reading from"},  // 131
    {"~K~opie an ..", "co~P~ies to .."},  // 132
    {"Kopien nur bei pers. Nachricht!", "Copies only for private mail!"},  // 133
    {"Empf\x84ngerliste speichern", "Save CC list"},  // 134
    {"Optionen :", "Options :"},  // 135
    {"~W~ELCOME&GOODBYE zeigen", "Show ~W~ELCOME & GOODBYE"},  // 136
    {"Keine Tagline gefunden!", "No tagline found!"},  // 137
    {"Info zum QWK-Door bei ", "Info on QWK door used by "},  // 138
    {"<unbekannt>", "<unknown>"},  // 139
    {"    Programm : ", "Door program : "},  // 140
    {"     Version : ", "Door version : "},  // 141
    {"Mailboxsystem: ", "BBS System   : "},  // 142
    {"Exportiert", "Saved"},  // 143
    {"", ""},  // 144: not used
    {"", ""},  // 145: not used
    {"Ausgedruckt", "Printed"},  // 146
    {"Gefunden in : ", "Found in area : "},  // 147
    {"~F~ormatieren", "~F~ormat"},  // 148
    {"~Z~eile zentrieren", "~C~enter line"},  // 149
    {"~A~bschnitt formatieren", "Reformat ~P~aragraph"},  // 150
    {"~T~ext formatieren", "Reformat ~T~ext"},  // 151
    {"~G~ehe zu Zeile", "~G~oto line"},  // 152
    {"Datei ", "Erase file "},  // 153
    {"System ", "Remove system "},  // 154
    {"Konnte Hilfedatei nicht \x94" "ffnen!", "Error opening help file!"},  // 155
    {"~H~ilfe", "~H~elp"},  // 156
    {"Tagline ~s~tehlen", "~S~teal Tag"},  // 157
    {"~E~rste Nachricht", "~F~irst msg."},  // 158
    {"~L~etzte Nachricht", "~L~ast msg."},  // 159
    {"~A~reaverwaltung", "~A~rea management"},  // 160
    {"S~y~stem l\x94schen", "~R~emove System"},  // 161
    {"~L~\x94schen", "D~e~lete"},  // 162
    {"Diese Funktion wird vom Door-Prg.", "Feature not supported by"},  // 163
    {" nicht unterst\x81tzt!", " door program!"},  // 164
    {"Kein CONTROLNAME in DOOR.ID", "No CONTROLNAME in DOOR.ID"},  // 165
    {"Keine Nachrichten in diesem Brett", "No messages in this area"},  // 166
    {"Nachrichten aus Brett ", "Delete messages from area "},  // 167
    {"Fehler beim L\x94schen aus Brett ", "Error deleting messages from "},  // 168
    {"~Z~eige", "~S~how"},  // 169
    {"Datei ", "Request file "},  // 170
    {" bestellen?", " ?"},  // 171
    {"Fehler beim Sichern der Konfiguration", "Error saving config file!"},  // 172
    {"Verzeichnis ", "Directory "},  // 173
    {" nicht gefunden.", " not found."},  // 174
    {"Verzeichnis anlegen?", "Create path?"},  // 175
    {"Konnte Verzeichnis nicht erzeugen: ", "Error creating directory: "},  // 176
    {"Fehler beim Verschieben von ", "Error moving file "},  // 177
    {"Fehler bei Brett ", "Error updating area "},  // 178
    {"Kein Kompress-Prg. bekannt f\x81r ", "No compression program entered for "},  // 179
    {"Datei Einf\x81gen", "Insert File"},  // 180
    {"Editor verlassen?", "Exit Editor?"},  // 181
    {"~J~a", "~Y~es"},  // 182
    {"~N~ein", "~N~o"},  // 183
    {"QWK-Paket wurde bereits importiert.", "QWK packet already imported."},  // 184
    {"Fortfahren?", "Proceed?"},  // 185
    {"~I~ncludes zeigen", "Show ~I~ncludes"},  // 186
    {"Bitte Nummer eingeben", "Enter Msg. Number"},  // 187
    {"~G~ehe zu #", "~G~oto msg. # "},  // 188
    {"Ende des Paketes", "End of Packet"},  // 189
    {"Fehler beim Drucken.", "Error printing message"},  // 190
    {"Keine Session-Info vorhanden!", "No session info found."},  // 191
    {"Nachricht w\x84hlen", "Go to Message"},  // 192
    {"Fehler beim Lesen der Nachricht", "Error reading message!"},  // 193
    {"mehr ...", "more ..."},  // 194
    {"Fehler beim Umbenennen", "Error renaming tmp file"},  // 195
    {"Keine BBSID in CONTROL.DAT!", "No BBSID in CONTROL.DAT!"},  // 196
    {"Kann kein weiteres Fenster \x94" "ffnen!", "Unable to open another window!"},  // 197
    {"Liste der QWK-Pakete", "List of Packets"},  // 198
    {"~I~mportieren", "~I~mport"},  // 199
    {"~L~\x94schen", "~D~elete"},  // 200
    {"Datum", "Date"},  // 201
    {"Paket", "Packet"},  // 202
    {"Paket l\x94schen: ", "Delete packet "},  // 203
    {"Liste der Systeme", "List of Systems"},  // 204
    {"o~E~ffnen", "~E~nter"},  // 205
    {"Info \x81" "ber ", "Info about "},  // 206
    {"Fehler beim Entfernen der Area", "Error removing area"},  // 207
    {"Nicht mehr gen\x81gend Speicher!", "Not enough memory available"},  // 208
    {"Fehler beim Erzeugen der Control-Msg.", "Error generating control message."},  // 209
    {"Fehler beim Schreiben von AREAS.INF", "Error updating AREAS.INF"},  // 210
    {"~Z~itieren", "~Q~uote"},  // 211
    {"Zufalls-Tagline", "Random Tagline"},  // 212
    {"Wollen Sie KORVAN wirklich beenden?", "Leaving already?"},  // 213
    {"Tagline erstellen", "Generate Tagline"},  // 214
    {"Mir geht der Speicher aus!", "Insufficient memory!"},  // 215
    {"nicht swappen", "no swapping"},  // 216
    {"in EMS", "to EMS"},  // 217
    {"auf Platte", "to disk"},  // 218
    {"Achtung!", "Attention!"},  // 219
    {"Mehr als 75% zitiert!", "More then 75% quoted text!"},  // 220
    {"~T~rotzdem speichern", "~S~ave anyway"},  // 221
    {"~Z~ur\x81" "ck zum Editor", "~R~eturn to editor"},  // 222
    {"~D~rucker", "P~r~inter"},  // 223
    {"Druckerkonfiguration", "Printer Setup"},  // 224
    {"Ende best\x84tigen", "Confirm exit"},  // 225
    {"Paket schliessen?", "Close packet?"},  // 226
    {"LQ-Modus", "~U~se LQ"},  // 227
    {"LQ Ein   :", "LQ On   :"},  // 228
    {"LQ Aus   :", "LQ Off  :"},  // 229
    {"Fett Ein :", "Bold On :"},  // 230
    {"Fett Aus :", "Bold Off:"},  // 231
    {"Nachricht wirklich l\x94schen?", "Really delete message?"},  // 232
    {"~F~arbcodes ausfiltern", "S~t~rip color codes"},  // 233
    {"~F~enster", "~W~indows"},  // 234
    {"~N~\x84" "chstes", "~N~ext"},  // 235
    {"~V~origes", "~P~revious"},  // 236
    {"Initialen \x81" "bernehmen", "Quote initials"},  // 237
    {"Arealiste zu Anfang", "Start in area list"},  // 238
    {"Nachrichten an ~M~ich", "Messages to ~M~e"},  // 239
    {"Keine Nachrichten an Dich gefunden!", "No messages for you!"},  // 240
    {"Weitergeleitet von : ", "Forwarded by    : "},  // 241
    {"Original war von   : ", "Originally from : "},  // 242
    {"Weiterl. an :", "Forward to : "},  // 243
    {"Nachricht Weiterleiten", "Forward Message"},  // 244
};

// Starts as kEnglish, so any lookup through lang before setLanguage runs gives English text,
// whatever the configuration holds.
std::uint8_t selector = kEnglish;

}  // namespace

// Returns the selector exactly as last stored, including values that match neither language.
std::uint8_t language() { return selector; }
// Stores any value unchecked; langText treats everything other than kGerman as English, so a
// stored 0 or 3 gives English texts.
void setLanguage(std::uint8_t s) { selector = s; }

// index is the 1-based entry number used in the table's comments; which picks the column,
// independent of the stored selector.
std::string_view langText(int index, std::uint8_t which) {
    // Both 0 and any number above kLangEntries give an empty view.
    if (index < 1 || index > kLangEntries) return {};
    // Number 1 maps to element 0, so index 1 yields "QWK-Paket von " or "QWK-Packet from ".
    const Entry& e = kTable[index - 1];
    // The views point into string literals with static storage, so the result stays valid for the
    // whole run.
    return which == kGerman ? e.german : e.english;
}

// Copies the entry for the current selector; lang(21) gives "~E~nde" when German is selected and
// "e~X~it" otherwise.
std::string lang(int index) {
    // Returns a visible marker instead of empty text, so a wrong number shows on screen; lang(0)
    // and lang(-1) both end here.
    if (index < 1 || index > kLangEntries) return "UNDEFINED STRINGTABLE ENTRY";
    // Entries 144 and 145 are in range, so they yield an empty string, not the marker.
    return std::string(langText(index, selector));
}

}  // namespace korvan
