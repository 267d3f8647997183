// The built-in locales with the standard values of their number, date and time
// formats. Day names start with Monday, as LOCALE_SDAYNAME1 does.
#include "localedata.h"

#include "nlsstate.h"

namespace kest::nls {
namespace {

// Seven names found by index: FormatDate computes 0 for Monday, and Lookup subtracts
// LOCALE_SDAYNAME1 from the type. A table row keeps only a pointer, so nothing checks the length,
// and with a name missing Sunday would read past the end. The United States and United Kingdom
// rows share the four English arrays.
const char* const kEnDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
// Picked by ddd in a picture, while four or more letters pick the full name.
const char* const kEnAbDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
// Twelve names with January first, since FormatDate indexes with wMonth - 1 and Lookup with the
// type minus LOCALE_SMONTHNAME1. May is index 4 in both.
const char* const kEnMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
const char* const kEnAbMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// With the long date picture "dddd, d. MMMM yyyy", 3 May 2024 comes out as "Freitag, 3. Mai 2024":
// weekday index 4, month index 4.
const char* const kDeDays[] = {"Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
// Two letters here against three in English; the formatters copy the whole string and assume no
// width.
const char* const kDeAbDays[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
// "März" holds a character outside ASCII. The formatters treat these strings as UTF-8, so the file
// has to be saved and compiled as UTF-8, or the W calls would convert the wrong bytes.
const char* const kDeMonths[] = {"Januar", "Februar", "März",      "April",   "Mai",      "Juni",
                                 "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
// "Mrz" is not the start of "März", so the short names cannot be had by cutting the long ones and
// need a list of their own.
const char* const kDeAbMonths[] = {"Jan", "Feb", "Mrz", "Apr", "Mai", "Jun",
                                   "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};

// The formatters change no case, so these lower-case names appear as written: 3 May 2024 becomes
// "vendredi 3 mai 2024".
const char* const kFrDays[] = {"lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi", "dimanche"};
// The full stop belongs to the name, so the picture "ddd d" gives "ven. 3" without having one of
// its own.
const char* const kFrAbDays[] = {"lun.", "mar.", "mer.", "jeu.", "ven.", "sam.", "dim."};
const char* const kFrMonths[] = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                 "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
// Only the shortened names end in a full stop; mars, mai, juin and août are complete words and
// have none.
const char* const kFrAbMonths[] = {"janv.", "févr.", "mars",  "avr.", "mai",  "juin",
                                   "juil.", "août",  "sept.", "oct.", "nov.", "déc."};

// The final ì takes two bytes in UTF-8, so "lunedì" needs a buffer of 8 in GetDateFormatA but 7 in
// GetDateFormatW, terminator included.
const char* const kItDays[] = {"lunedì", "martedì", "mercoledì", "giovedì", "venerdì", "sabato", "domenica"};
const char* const kItAbDays[] = {"lun", "mar", "mer", "gio", "ven", "sab", "dom"};
const char* const kItMonths[] = {"gennaio", "febbraio", "marzo",     "aprile",  "maggio",   "giugno",
                                 "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre"};
const char* const kItAbMonths[] = {"gen", "feb", "mar", "apr", "mag", "giu",
                                   "lug", "ago", "set", "ott", "nov", "dic"};

const char* const kEsDays[] = {"lunes", "martes", "miércoles", "jueves", "viernes", "sábado", "domingo"};
const char* const kEsAbDays[] = {"lun", "mar", "mié", "jue", "vie", "sáb", "dom"};
// The Spanish long date joins its parts with a quoted ' de ', since an unquoted d is a picture
// letter: 3 May 2024 gives "viernes, 03 de mayo de 2024".
const char* const kEsMonths[] = {"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                                 "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};
const char* const kEsAbMonths[] = {"ene", "feb", "mar", "abr", "may", "jun",
                                   "jul", "ago", "sep", "oct", "nov", "dic"};

const char* const kNlDays[] = {"maandag", "dinsdag", "woensdag", "donderdag", "vrijdag", "zaterdag", "zondag"};
const char* const kNlAbDays[] = {"ma", "di", "wo", "do", "vr", "za", "zo"};
const char* const kNlMonths[] = {"januari", "februari", "maart",     "april",   "mei",      "juni",
                                 "juli",    "augustus", "september", "oktober", "november", "december"};
const char* const kNlAbMonths[] = {"jan", "feb", "mrt", "apr", "mei", "jun",
                                   "jul", "aug", "sep", "okt", "nov", "dec"};

// The g and d in "segunda-feira" are not taken for picture letters, because Walk scans only the
// picture and the names go straight to the output.
const char* const kPtDays[] = {"segunda-feira", "terça-feira", "quarta-feira", "quinta-feira",
                               "sexta-feira",   "sábado",      "domingo"};
const char* const kPtAbDays[] = {"seg", "ter", "qua", "qui", "sex", "sáb", "dom"};
const char* const kPtMonths[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                 "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
const char* const kPtAbMonths[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                   "jul", "ago", "set", "out", "nov", "dez"};

const char* const kPlDays[] = {"poniedziałek", "wtorek", "środa", "czwartek", "piątek", "sobota", "niedziela"};
// Lengths differ within this list: "N" has one letter and the others two, so a caller lining up
// columns must measure the text.
const char* const kPlAbDays[] = {"Pn", "Wt", "Śr", "Cz", "Pt", "So", "N"};
const char* const kPlMonths[] = {"styczeń", "luty",     "marzec",   "kwiecień",    "maj",      "czerwiec",
                                 "lipiec",  "sierpień", "wrzesień", "październik", "listopad", "grudzień"};
const char* const kPlAbMonths[] = {"sty", "lut", "mar", "kwi", "maj", "cze",
                                   "lip", "sie", "wrz", "paź", "lis", "gru"};

const char* const kCsDays[] = {"pondělí", "úterý", "středa", "čtvrtek", "pátek", "sobota", "neděle"};
const char* const kCsAbDays[] = {"po", "út", "st", "čt", "pá", "so", "ne"};
const char* const kCsMonths[] = {"leden",    "únor",  "březen", "duben",    "květen", "červen",
                                 "červenec", "srpen", "září",   "říjen",    "listopad", "prosinec"};
// "červenec" begins with the whole of "červen", so June and July cut to three letters would both
// be "čer"; "čvc" keeps July distinct.
const char* const kCsAbMonths[] = {"led", "úno", "bře", "dub", "kvě", "čer",
                                   "čvc", "srp", "zář", "říj", "lis", "pro"};

const char* const kRuDays[] = {"понедельник", "вторник", "среда", "четверг", "пятница", "суббота", "воскресенье"};
const char* const kRuAbDays[] = {"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};
// Cyrillic letters take two bytes each in UTF-8, so "Январь" needs 13 bytes from an A call and 7
// units from a W call, terminator included.
const char* const kRuMonths[] = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                                 "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
const char* const kRuAbMonths[] = {"янв", "фев", "мар", "апр", "май", "июн",
                                   "июл", "авг", "сен", "окт", "ноя", "дек"};

// The Swedish long date "'den 'd MMMM yyyy" gives "den 3 maj 2024". The row's own pictures hold no
// weekday, so these names appear only through a caller's picture or GetLocaleInfo.
const char* const kSvDays[] = {"måndag", "tisdag", "onsdag", "torsdag", "fredag", "lördag", "söndag"};
const char* const kSvAbDays[] = {"må", "ti", "on", "to", "fr", "lö", "sö"};
const char* const kSvMonths[] = {"januari", "februari", "mars",      "april",   "maj",      "juni",
                                 "juli",    "augusti",  "september", "oktober", "november", "december"};
const char* const kSvAbMonths[] = {"jan", "feb", "mar", "apr", "maj", "jun",
                                   "jul", "aug", "sep", "okt", "nov", "dec"};

// The Danish and Norwegian day lists hold the same names in separate arrays, so a change to one
// leaves the other locale alone.
const char* const kDaDays[] = {"mandag", "tirsdag", "onsdag", "torsdag", "fredag", "lørdag", "søndag"};
const char* const kDaAbDays[] = {"ma", "ti", "on", "to", "fr", "lø", "sø"};
// Differs from the Norwegian list in March, May and December: marts and mars, maj and mai,
// december and desember.
const char* const kDaMonths[] = {"januar", "februar", "marts",     "april",   "maj",      "juni",
                                 "juli",   "august",  "september", "oktober", "november", "december"};
const char* const kDaAbMonths[] = {"jan", "feb", "mar", "apr", "maj", "jun",
                                   "jul", "aug", "sep", "okt", "nov", "dec"};

const char* const kFiDays[] = {"maanantai", "tiistai",  "keskiviikko", "torstai",
                               "perjantai", "lauantai", "sunnuntai"};
const char* const kFiAbDays[] = {"ma", "ti", "ke", "to", "pe", "la", "su"};
// The long date picture adds the quoted ending 'ta ' to the month name, giving "3. toukokuuta
// 2024", while the year-month picture uses the bare name, "toukokuu 2024". A changed ending here
// must still fit that suffix.
const char* const kFiMonths[] = {"tammikuu", "helmikuu", "maaliskuu", "huhtikuu", "toukokuu",  "kesäkuu",
                                 "heinäkuu", "elokuu",   "syyskuu",   "lokakuu",  "marraskuu", "joulukuu"};
// These are the long names without "kuu", from three letters in "elo" to six in "maalis".
const char* const kFiAbMonths[] = {"tammi", "helmi", "maalis", "huhti", "touko",  "kesä",
                                   "heinä", "elo",   "syys",   "loka",  "marras", "joulu"};

const char* const kNoDays[] = {"mandag", "tirsdag", "onsdag", "torsdag", "fredag", "lørdag", "søndag"};
const char* const kNoAbDays[] = {"ma", "ti", "on", "to", "fr", "lø", "sø"};
const char* const kNoMonths[] = {"januar", "februar", "mars",      "april",   "mai",      "juni",
                                 "juli",   "august",  "september", "oktober", "november", "desember"};
const char* const kNoAbMonths[] = {"jan", "feb", "mar", "apr", "mai", "jun",
                                   "jul", "aug", "sep", "okt", "nov", "des"};

const char* const kHuDays[] = {"hétfő", "kedd", "szerda", "csütörtök", "péntek", "szombat", "vasárnap"};
// "Sze" and "Szo" have three letters because "Sz" would fit both szerda and szombat.
const char* const kHuAbDays[] = {"H", "K", "Sze", "Cs", "P", "Szo", "V"};
// The Hungarian long date puts the year first, "2024. május 3.", which DateOrder reports as 2.
const char* const kHuMonths[] = {"január",  "február",   "március",    "április", "május",    "június",
                                 "július",  "augusztus", "szeptember", "október", "november", "december"};
const char* const kHuAbMonths[] = {"jan.", "febr.", "márc.",  "ápr.", "máj.", "jún.",
                                   "júl.", "aug.",  "szept.", "okt.", "nov.", "dec."};

const char* const kJaDays[] = {"月曜日", "火曜日", "水曜日", "木曜日", "金曜日", "土曜日", "日曜日"};
// Each name is one character of three UTF-8 bytes: 4 bytes with the terminator from an A call, 2
// units from a W call.
const char* const kJaAbDays[] = {"月", "火", "水", "木", "金", "土", "日"};
// The Japanese row uses this list for both long and short month names, so MMM and MMMM print
// alike. Its long date does not use the list but builds the month from M and a quoted 月, as in
// 2024年5月3日.
const char* const kJaMonths[] = {"1月", "2月", "3月", "4月",  "5月",  "6月",
                                 "7月", "8月", "9月", "10月", "11月", "12月"};

// The UTF-8 bytes of U+00A0, the no-break space. Typed directly it would look like a plain space
// in an editor. It is the thousand separator of several rows, French among them, and comes back as
// two bytes from GetLocaleInfoA and one unit from GetLocaleInfoW. A comparison with ' ' does not
// match it.
#define NBSP "\xC2\xA0"

}  // namespace

// Fields: lcid; language, English language, native language, abbreviation, ISO 639;
// country, native country, abbreviation, ISO 3166, country code; OEM and ANSI code
// page; list separator, measure; digits, decimal, thousand, grouping, leading zero,
// negative form, signs; currency, international symbol, digits, position, negative
// form; short date, long date, year-month, time, date and time separators, AM, PM,
// era, first day of week, first week of year; names.
const LocaleData kLocales[] = {
    {0x0409, "English (United States)", "English", "English", "ENU", "en", "United States", "United States", "USA",
     "US", 1, 437, 1252, ",", 1, 2, ".", ",", "3;0", 1, 1, "", "-", "$", "USD", 2, 0, 0, "M/d/yyyy",
     "dddd, MMMM dd, yyyy", "MMMM, yyyy", "h:mm:ss tt", "/", ":", "AM", "PM", "A.D.", 6, 0, kEnDays, kEnAbDays,
     kEnMonths, kEnAbMonths},
    {0x0809, "English (United Kingdom)", "English", "English", "ENG", "en", "United Kingdom", "United Kingdom",
     "GBR", "GB", 44, 850, 1252, ",", 0, 2, ".", ",", "3;0", 1, 1, "", "-", "£", "GBP", 2, 0, 1, "dd/MM/yyyy",
     "dd MMMM yyyy", "MMMM yyyy", "HH:mm:ss", "/", ":", "AM", "PM", "A.D.", 0, 0, kEnDays, kEnAbDays, kEnMonths,
     kEnAbMonths},
    {0x0407, "German (Germany)", "German", "Deutsch", "DEU", "de", "Germany", "Deutschland", "DEU", "DE", 49, 850,
     1252, ";", 0, 2, ",", ".", "3;0", 1, 1, "", "-", "€", "EUR", 2, 3, 8, "dd.MM.yyyy", "dddd, d. MMMM yyyy",
     "MMMM yyyy", "HH:mm:ss", ".", ":", "", "", "n. Chr.", 0, 2, kDeDays, kDeAbDays, kDeMonths, kDeAbMonths},
    {0x040C, "French (France)", "French", "français", "FRA", "fr", "France", "France", "FRA", "FR", 33, 850, 1252,
     ";", 0, 2, ",", NBSP, "3;0", 1, 1, "", "-", "€", "EUR", 2, 3, 8, "dd/MM/yyyy", "dddd d MMMM yyyy",
     "MMMM yyyy", "HH:mm:ss", "/", ":", "", "", "ap. J.-C.", 0, 2, kFrDays, kFrAbDays, kFrMonths, kFrAbMonths},
    {0x0410, "Italian (Italy)", "Italian", "italiano", "ITA", "it", "Italy", "Italia", "ITA", "IT", 39, 850, 1252,
     ";", 0, 2, ",", ".", "3;0", 1, 1, "", "-", "€", "EUR", 2, 2, 9, "dd/MM/yyyy", "dddd d MMMM yyyy", "MMMM yyyy",
     "H.mm.ss", "/", ".", "", "", "d.C.", 0, 2, kItDays, kItAbDays, kItMonths, kItAbMonths},
    {0x0C0A, "Spanish (Spain)", "Spanish", "español", "ESN", "es", "Spain", "España", "ESP", "ES", 34, 850, 1252,
     ";", 0, 2, ",", ".", "3;0", 1, 1, "", "-", "€", "EUR", 2, 3, 8, "dd/MM/yyyy",
     "dddd, dd' de 'MMMM' de 'yyyy", "MMMM' de 'yyyy", "H:mm:ss", "/", ":", "", "", "d.C.", 0, 2, kEsDays,
     kEsAbDays, kEsMonths, kEsAbMonths},
    {0x0413, "Dutch (Netherlands)", "Dutch", "Nederlands", "NLD", "nl", "Netherlands", "Nederland", "NLD", "NL", 31,
     850, 1252, ";", 0, 2, ",", ".", "3;0", 1, 1, "", "-", "€", "EUR", 2, 2, 12, "d-M-yyyy", "dddd d MMMM yyyy",
     "MMMM yyyy", "H:mm:ss", "-", ":", "", "", "n.Chr.", 0, 2, kNlDays, kNlAbDays, kNlMonths, kNlAbMonths},
    {0x0416, "Portuguese (Brazil)", "Portuguese", "Português", "PTB", "pt", "Brazil", "Brasil", "BRA", "BR", 55,
     850, 1252, ";", 0, 2, ",", ".", "3;0", 1, 1, "", "-", "R$", "BRL", 2, 2, 9, "d/M/yyyy",
     "dddd, d' de 'MMMM' de 'yyyy", "MMMM' de 'yyyy", "H:mm:ss", "/", ":", "", "", "d.C.", 6, 0, kPtDays,
     kPtAbDays, kPtMonths, kPtAbMonths},
    {0x0415, "Polish", "Polish", "polski", "PLK", "pl", "Poland", "Polska", "POL", "PL", 48, 852, 1250, ";", 0, 2,
     ",", NBSP, "3;0", 1, 1, "", "-", "zł", "PLN", 2, 3, 8, "yyyy-MM-dd", "d MMMM yyyy", "MMMM yyyy", "HH:mm:ss",
     "-", ":", "", "", "n.e.", 0, 2, kPlDays, kPlAbDays, kPlMonths, kPlAbMonths},
    {0x0405, "Czech", "Czech", "čeština", "CSY", "cs", "Czech Republic", "Česká republika", "CZE", "CZ", 420, 852,
     1250, ";", 0, 2, ",", NBSP, "3;0", 1, 1, "", "-", "Kč", "CZK", 2, 3, 8, "d.M.yyyy", "d. MMMM yyyy",
     "MMMM yyyy", "H:mm:ss", ".", ":", "dop.", "odp.", "n. l.", 0, 2, kCsDays, kCsAbDays, kCsMonths, kCsAbMonths},
    {0x0419, "Russian", "Russian", "русский", "RUS", "ru", "Russia", "Россия", "RUS", "RU", 7, 866, 1251, ";", 0, 2,
     ",", NBSP, "3;0", 1, 1, "", "-", "р.", "RUB", 2, 1, 5, "dd.MM.yyyy", "d MMMM yyyy 'г.'", "MMMM yyyy",
     "H:mm:ss", ".", ":", "", "", "н. э.", 0, 0, kRuDays, kRuAbDays, kRuMonths, kRuAbMonths},
    {0x041D, "Swedish", "Swedish", "svenska", "SVE", "sv", "Sweden", "Sverige", "SWE", "SE", 46, 850, 1252, ";", 0,
     2, ",", NBSP, "3;0", 1, 1, "", "-", "kr", "SEK", 2, 3, 8, "yyyy-MM-dd", "'den 'd MMMM yyyy", "MMMM yyyy",
     "HH:mm:ss", "-", ":", "", "", "e.Kr.", 0, 2, kSvDays, kSvAbDays, kSvMonths, kSvAbMonths},
    {0x0406, "Danish", "Danish", "dansk", "DAN", "da", "Denmark", "Danmark", "DNK", "DK", 45, 850, 1252, ";", 0, 2,
     ",", ".", "3;0", 1, 1, "", "-", "kr", "DKK", 2, 2, 12, "dd-MM-yyyy", "d. MMMM yyyy", "MMMM yyyy", "HH:mm:ss",
     "-", ":", "", "", "e.Kr.", 0, 2, kDaDays, kDaAbDays, kDaMonths, kDaAbMonths},
    {0x040B, "Finnish", "Finnish", "suomi", "FIN", "fi", "Finland", "Suomi", "FIN", "FI", 358, 850, 1252, ";", 0, 2,
     ",", NBSP, "3;0", 1, 1, "", "-", "€", "EUR", 2, 3, 8, "d.M.yyyy", "d. MMMM'ta 'yyyy", "MMMM yyyy", "H:mm:ss",
     ".", ":", "", "", "jKr.", 0, 2, kFiDays, kFiAbDays, kFiMonths, kFiAbMonths},
    {0x0414, "Norwegian (Bokmål)", "Norwegian", "norsk (bokmål)", "NOR", "nb", "Norway", "Norge", "NOR", "NO", 47,
     850, 1252, ";", 0, 2, ",", NBSP, "3;0", 1, 1, "", "-", "kr", "NOK", 2, 2, 12, "dd.MM.yyyy", "d. MMMM yyyy",
     "MMMM yyyy", "HH:mm:ss", ".", ":", "", "", "e.Kr.", 0, 2, kNoDays, kNoAbDays, kNoMonths, kNoAbMonths},
    {0x040E, "Hungarian", "Hungarian", "magyar", "HUN", "hu", "Hungary", "Magyarország", "HUN", "HU", 36, 852, 1250,
     ";", 0, 2, ",", NBSP, "3;0", 1, 1, "", "-", "Ft", "HUF", 2, 3, 8, "yyyy. MM. dd.", "yyyy. MMMM d.",
     "yyyy. MMMM", "H:mm:ss", ".", ":", "de.", "du.", "i.sz.", 0, 2, kHuDays, kHuAbDays, kHuMonths, kHuAbMonths},
    {0x0411, "Japanese", "Japanese", "日本語", "JPN", "ja", "Japan", "日本", "JPN", "JP", 81, 932, 932, ",", 0, 2, ".",
     ",", "3;0", 1, 1, "", "-", "¥", "JPY", 0, 0, 1, "yyyy/MM/dd", "yyyy'年'M'月'd'日'", "yyyy'年'M'月'", "H:mm:ss",
     "/", ":", "午前", "午後", "西暦", 6, 0, kJaDays, kJaAbDays, kJaMonths, kJaMonths},
};
// The header declares kLocales without a size, so its length is known only here and loops in other
// files need this count. It follows the table by itself when a row is added.
const size_t kLocaleCount = sizeof(kLocales) / sizeof(kLocales[0]);

// The result points into the static table, so the caller frees nothing and may keep the pointer
// for the life of the program. No last error is set here; null is the only sign of failure.
const LocaleData* FindLocale(LCID lcid) {
  // Turns default ids into the id of a row, and a bare language into its first row: 0x0400 becomes
  // the user default, 0x0007 becomes 0x0407. Without this step neither would match.
  LCID id = ResolveLocale(lcid);
  // The sort identifier does not change any formatting.
  LANGID lang = LANGIDFROMLCID(id);
  // Bits 16 to 19 hold the sort identifier and are ignored, but the bits above must be zero:
  // 0x00010407 finds the German row, 0x00100407 gives null.
  if ((id >> 20) != 0) return nullptr;
  // The whole language id must match, with no fallback to a related locale: 0x0C07, German in
  // Austria, gives null although 0x0407 is in the table.
  for (size_t i = 0; i < kLocaleCount; ++i)
    if (kLocales[i].lcid == lang) return &kLocales[i];
  return nullptr;
}

}  // namespace kest::nls
