#include "KeyNames.h"

#include <QKeyEvent>
#include <iterator>

namespace {

struct NamedKey {
    int code;
    const char* name;
};

constexpr NamedKey KeyNames[] = {
    {3, "CANCEL"},  {8, "BACKSPACE"},     {9, "TAB"},       {12, "CLEAR"},       {13, "ENTER"},
    {16, "SHIFT"},  {17, "CTRL"},         {18, "MENU"},     {19, "PAUSE"},       {20, "CAPS LOCK"},
    {27, "ESC"},    {32, "SPACEBAR"},     {33, "PAGE UP"},  {34, "PAGE DOWN"},   {35, "END"},
    {36, "HOME"},   {37, "LEFT ARROW"},   {38, "UP ARROW"}, {39, "RIGHT ARROW"}, {40, "DOWN ARROW"},
    {41, "SELECT"}, {42, "PRINT SCREEN"}, {43, "EXECUTE"},  {44, "SNAPSHOT"},    {45, "INSERT"},
    {46, "DELETE"}, {47, "HELP"},         {112, "F1"},      {113, "F2"},         {114, "F3"},
    {115, "F4"},    {116, "F5"},          {117, "F6"},      {118, "F7"},         {119, "F8"},
    {120, "F9"},    {121, "F10"},         {122, "F11"},     {123, "F12"},        {144, "NUM LOCK"},
};

// Windows-1252 at 0x80..0x9F; the five unassigned positions map to the control
// characters of the same number, as Windows itself does. The rest equals Latin-1.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Qt keys and their virtual-key codes. With the keypad modifier the keypad table below
// is tried first; keypad keys without an entry there (arrows, Home, ... with Num Lock
// off, Enter) fall through to this one, as they do on Windows.
//
//   letters A-Z 65-90 (either case), digits 0-9 48-57 (with their US shifted symbols),
//   Backspace 8, Tab 9, Clear 12, Return/Enter 13, Shift 16, Control 17, Alt 18,
//   Pause 19, Caps Lock 20, Escape 27, Space 32, Page Up 33, Page Down 34, End 35,
//   Home 36, arrows 37-40, Select 41, Execute 43, Print 44, Insert 45, Delete 46,
//   Help 47, F1-F24 112-135, Num Lock 144, Scroll Lock 145, Cancel 3,
//   punctuation (US layout): ;: 186, =+ 187, ,< 188, -_ 189, .> 190, /? 191, `~ 192,
//   [{ 219, \| 220, ]} 221, '" 222.
//   keypad: 0-9 96-105, * 106, + 107, - 109, . or , 110, / 111.
struct KeyCode {
    int key;
    int code;
};

constexpr KeyCode QtKeys[] = {
    {Qt::Key_Backspace, 8},    {Qt::Key_Tab, 9},           {Qt::Key_Backtab, 9},
    {Qt::Key_Clear, 12},       {Qt::Key_Return, 13},       {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},       {Qt::Key_Control, 17},      {Qt::Key_Alt, 18},
    {Qt::Key_AltGr, 18},       {Qt::Key_Pause, 19},        {Qt::Key_CapsLock, 20},
    {Qt::Key_Escape, 27},      {Qt::Key_Space, 32},        {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},    {Qt::Key_End, 35},          {Qt::Key_Home, 36},
    {Qt::Key_Left, 37},        {Qt::Key_Up, 38},           {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},        {Qt::Key_Select, 41},       {Qt::Key_Execute, 43},
    {Qt::Key_Print, 44},       {Qt::Key_Insert, 45},       {Qt::Key_Delete, 46},
    {Qt::Key_Help, 47},        {Qt::Key_NumLock, 144},     {Qt::Key_ScrollLock, 145},
    {Qt::Key_Cancel, 3},       {Qt::Key_ParenRight, 48},   {Qt::Key_Exclam, 49},
    {Qt::Key_At, 50},          {Qt::Key_NumberSign, 51},   {Qt::Key_Dollar, 52},
    {Qt::Key_Percent, 53},     {Qt::Key_AsciiCircum, 54},  {Qt::Key_Ampersand, 55},
    {Qt::Key_Asterisk, 56},    {Qt::Key_ParenLeft, 57},    {Qt::Key_Semicolon, 186},
    {Qt::Key_Colon, 186},      {Qt::Key_Equal, 187},       {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},      {Qt::Key_Less, 188},        {Qt::Key_Minus, 189},
    {Qt::Key_Underscore, 189}, {Qt::Key_Period, 190},      {Qt::Key_Greater, 190},
    {Qt::Key_Slash, 191},      {Qt::Key_Question, 191},    {Qt::Key_QuoteLeft, 192},
    {Qt::Key_AsciiTilde, 192}, {Qt::Key_BracketLeft, 219}, {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220},  {Qt::Key_Bar, 220},         {Qt::Key_BracketRight, 221},
    {Qt::Key_BraceRight, 221}, {Qt::Key_Apostrophe, 222},  {Qt::Key_QuoteDbl, 222},
};

constexpr KeyCode KeypadKeys[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107},  {Qt::Key_Minus, 109},
    {Qt::Key_Period, 110},   {Qt::Key_Comma, 110}, {Qt::Key_Slash, 111},
};

int Lookup(const KeyCode* begin, const KeyCode* end, int key) {
    for (const KeyCode* entry = begin; entry != end; ++entry)
        if (entry->key == key)
            return entry->code;
    return 0;
}

} // namespace

QString KeyName(int code) {
    for (const NamedKey& named : KeyNames)
        if (named.code == code)
            return QString::fromLatin1(named.name);
    if (code < 1 || code > 255)
        return QString();
    if (code >= 0x80 && code < 0xA0)
        return QString(QChar(Windows1252High[code - 0x80]));
    return QString(QChar(code));
}

int VirtualKeyCode(const QKeyEvent& event) {
    const int key = event.key();
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? 96 + (key - Qt::Key_0) : 48 + (key - Qt::Key_0);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 65 + (key - Qt::Key_A);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    if (keypad) {
        if (const int code = Lookup(std::begin(KeypadKeys), std::end(KeypadKeys), key))
            return code;
    }
    return Lookup(std::begin(QtKeys), std::end(QtKeys), key);
}
