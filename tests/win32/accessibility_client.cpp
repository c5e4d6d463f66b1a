// A screen reader's view of the running game under Windows, from a process
// of its own: it asks the main window for its accessible object, walks its
// children (role, name, shown), plays a game by pressing the play button
// through its default action, as a player with a screen reader may, and
// listens for the WinEvents that tell of the result.
//
//   accessibility_client.exe game    (the game must be running)
//   accessibility_client.exe about   (its About box must be open)
//   accessibility_client.exe score   (its score box must be open)
//   accessibility_client.exe name    (its name box must be open, for rank 1)
//
// Prints every child and every event it hears; exit code 0 when the window
// says all it must, 1 with a line "FAULT: ..." for each thing missing.
#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

#include <cstdio>
#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// Spelled out: mingw-w64's import library hands out another value.
constexpr IID kIAccessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

int faults = 0;

void Fault(const std::string& what) {
    std::printf("FAULT: %s\n", what.c_str());
    ++faults;
}

std::string Utf8(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), size, nullptr, nullptr);
    return out;
}

VARIANT Child(LONG id) {
    VARIANT child;
    VariantInit(&child);
    child.vt = VT_I4;
    child.lVal = id;
    return child;
}

std::wstring NameOf(IAccessible* object, VARIANT child) {
    BSTR name = nullptr;
    if (object->get_accName(child, &name) != S_OK || name == nullptr) return {};
    std::wstring text(name, SysStringLen(name));
    SysFreeString(name);
    return text;
}

// What |child| of |object| holds as its value, or "(none)" where it has none.
std::wstring ValueOf(IAccessible* object, VARIANT child) {
    BSTR value = nullptr;
    if (object->get_accValue(child, &value) != S_OK || value == nullptr) return L"(none)";
    std::wstring text(value, SysStringLen(value));
    SysFreeString(value);
    return text;
}

struct Seen {
    LONG Role = 0;
    std::wstring Name;
    bool Shown = false;
};

const char* RoleWord(LONG role) {
    switch (role) {
        case ROLE_SYSTEM_PUSHBUTTON: return "push button";
        case ROLE_SYSTEM_STATICTEXT: return "text";
        case ROLE_SYSTEM_ALERT: return "alert";
        case ROLE_SYSTEM_GRAPHIC: return "graphic";
        case ROLE_SYSTEM_GROUPING: return "grouping";
        case ROLE_SYSTEM_CLIENT: return "client";
        case ROLE_SYSTEM_TEXT: return "edit";
        default: return "other";
    }
}

std::vector<Seen> Walk(IAccessible* object, const char* when) {
    std::vector<Seen> seen;
    LONG count = 0;
    if (object->get_accChildCount(&count) != S_OK) {
        Fault(std::string(when) + ": the object counts no children");
        return seen;
    }
    for (LONG id = 1; id <= count; ++id) {
        Seen child;
        VARIANT role, state;
        VariantInit(&role);
        VariantInit(&state);
        if (object->get_accRole(Child(id), &role) == S_OK && role.vt == VT_I4) child.Role = role.lVal;
        if (object->get_accState(Child(id), &state) == S_OK && state.vt == VT_I4) {
            child.Shown = (state.lVal & STATE_SYSTEM_INVISIBLE) == 0;
        }
        child.Name = NameOf(object, Child(id));
        std::printf("%s\t%ld\t%s\t%s\t%s\n", when, id, RoleWord(child.Role), Utf8(child.Name).c_str(),
                    child.Shown ? "shown" : "hidden");
        seen.push_back(child);
    }
    return seen;
}

LONG Find(const std::vector<Seen>& seen, LONG role, const std::wstring& name, bool shown) {
    for (std::size_t i = 0; i < seen.size(); ++i) {
        if (seen[i].Role == role && seen[i].Name == name && seen[i].Shown == shown) return static_cast<LONG>(i + 1);
    }
    return 0;
}

struct Expected {
    LONG Role;
    const wchar_t* Name;
    bool Shown;
};

void Expect(const std::vector<Seen>& seen, const char* when, std::initializer_list<Expected> expected) {
    for (const Expected& e : expected) {
        if (Find(seen, e.Role, e.Name, e.Shown) == 0) {
            Fault(std::string(when) + ": no " + RoleWord(e.Role) + " \"" + Utf8(e.Name) + "\" " +
                  (e.Shown ? "shown" : "hidden"));
        }
    }
    for (const Seen& s : seen) {
        // A painted control that shows and has no name is one a screen
        // reader can only call by its role.
        if (s.Shown && s.Name.empty()) Fault(std::string(when) + ": a shown " + RoleWord(s.Role) + " has no name");
    }
}

struct Heard {
    DWORD Event;
    LONG Child;
    std::wstring Name;
    ULONGLONG At;
};
std::vector<Heard> heard;
HWND gameWindow = nullptr;

void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
    if (window != gameWindow || object != OBJID_CLIENT) return;
    IAccessible* source = nullptr;
    VARIANT which;
    VariantInit(&which);
    std::wstring name;
    if (AccessibleObjectFromEvent(window, static_cast<DWORD>(object), static_cast<DWORD>(child), &source, &which) == S_OK) {
        name = NameOf(source, which);
        source->Release();
    }
    heard.push_back({event, child, name, GetTickCount64()});
    std::printf("event\t%s\t%ld\t%s\n",
                event == EVENT_OBJECT_NAMECHANGE ? "name change"
                : event == EVENT_SYSTEM_ALERT   ? "alert"
                : event == EVENT_OBJECT_SHOW    ? "show"
                                                : "hide",
                child, Utf8(name).c_str());
}

void Pump(DWORD milliseconds) {
    const ULONGLONG until = GetTickCount64() + milliseconds;
    MSG message;
    while (GetTickCount64() < until) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

bool IsTime(const std::wstring& name) {
    // "1.40s", "12.3s": digits, a point, digits, s.
    const std::size_t point = name.find(L'.');
    if (point == std::wstring::npos || point == 0 || name.size() < point + 3 || name.back() != L's') return false;
    for (std::size_t i = 0; i + 1 < name.size(); ++i) {
        if (i != point && (name[i] < L'0' || name[i] > L'9')) return false;
    }
    return true;
}

// Waits until the program's window |caption| shows, or no longer shows;
// whether it came to that, and the window.
bool WaitWindow(const wchar_t* caption, bool shown, HWND* found = nullptr) {
    for (int i = 0; i < 100; ++i) {
        HWND window = FindWindowW(L"PomurikoForm", caption);
        if ((window != nullptr && IsWindowVisible(window) != FALSE) == shown) {
            if (found != nullptr) *found = window;
            return true;
        }
        Pump(50);
    }
    return false;
}

// The accessible object of the program's box |caption| once it shows; null,
// with a fault, where there is none.
IAccessible* BoxObject(const wchar_t* caption, const char* what, HWND* box) {
    IAccessible* object = nullptr;
    if (!WaitWindow(caption, true, box) || AccessibleObjectFromWindow(*box, static_cast<DWORD>(OBJID_CLIENT), kIAccessible,
                                                      reinterpret_cast<void**>(&object)) != S_OK) {
        Fault(std::string(what) + " gives no accessible object");
        return nullptr;
    }
    return object;
}

// The About box, which the player has opened, closed by its close box.
void ReadAboutBox() {
    HWND box = nullptr;
    IAccessible* object = BoxObject(L"バージョン情報", "the About box", &box);
    if (object == nullptr) return;
    Expect(Walk(object, "about"), "About box",
           {{ROLE_SYSTEM_GROUPING, L"バージョン情報", true},
            {ROLE_SYSTEM_GRAPHIC, L"ぽむりこのアイコン", true},
            {ROLE_SYSTEM_STATICTEXT, L"ぽむりこ Version\u30001.0", true},
            {ROLE_SYSTEM_STATICTEXT, L"Version\u30001.0", true},
            {ROLE_SYSTEM_STATICTEXT, L"Copyright (C) ぽむりこ制作チーム", true},
            {ROLE_SYSTEM_STATICTEXT, L"All rights reserved.", true},
            {ROLE_SYSTEM_PUSHBUTTON, L"OK", true}});
    object->Release();
    PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
    if (!WaitWindow(L"バージョン情報", false)) Fault("the About box did not close");
}

// The score box, which the player has opened: one text of its own object
// holds the table, a row a line, as a screen reader reads it; the five rows
// must be there, and the box's one button.
void ReadScoreBox() {
    HWND box = nullptr;
    IAccessible* object = BoxObject(L"ぽむりこ", "the score box", &box);
    if (object == nullptr) return;
    const std::vector<Seen> seen = Walk(object, "score");
    Expect(seen, "score box", {{ROLE_SYSTEM_PUSHBUTTON, L"OK", true}});
    std::vector<std::wstring> lines;
    for (const Seen& child : seen) {
        if (child.Role != ROLE_SYSTEM_STATICTEXT || !child.Shown) continue;
        const std::wstring& name = child.Name;
        for (std::size_t start = 0; start <= name.size();) {
            const std::size_t end = std::min(name.find(L'\n', start), name.size());
            lines.push_back(name.substr(start, end - start));
            std::printf("score\t%s\n", Utf8(lines.back()).c_str());
            start = end + 1;
        }
    }
    for (int rank = 1; rank <= 5; ++rank) {
        const std::wstring prefix = std::to_wstring(rank) + L"位 ";
        bool found = false;
        for (const std::wstring& line : lines) found = found || (line.rfind(prefix, 0) == 0 && line.find(L"s  ") != std::wstring::npos);
        if (!found) Fault("the score box reads no row of rank " + std::to_string(rank));
    }
    object->Release();
    PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
    if (!WaitWindow(L"ぽむりこ", false)) Fault("the score box did not close");
}

// The name box after a game of rank 1, closed by its close box: the field
// is named by the question above it, holds the default name as its value
// and has the focus; the hint under it is hidden until a character is refused.
// The field's own window, which a screen reader following the focus asks,
// says the same.
void ReadNameBox() {
    HWND box = nullptr;
    IAccessible* object = BoxObject(L"名前を入れてください", "the name box", &box);
    if (object == nullptr) return;
    const std::vector<Seen> seen = Walk(object, "name");
    Expect(seen, "name box",
           {{ROLE_SYSTEM_STATICTEXT, L"歴代1位です", true},
            {ROLE_SYSTEM_TEXT, L"歴代1位です", true},
            {ROLE_SYSTEM_STATICTEXT, L"記録できない文字は使えません", false},
            {ROLE_SYSTEM_PUSHBUTTON, L"OK", true},
            {ROLE_SYSTEM_PUSHBUTTON, L"キャンセル", true}});
    if (const LONG field = Find(seen, ROLE_SYSTEM_TEXT, L"歴代1位です", true); field != 0) {
        const std::wstring text = ValueOf(object, Child(field));
        std::printf("name\tvalue\t%s\n", Utf8(text).c_str());
        if (text != L"ぼく") Fault("the name field's value is \"" + Utf8(text) + "\", not \"ぼく\"");
        VARIANT state, focus;
        VariantInit(&state);
        VariantInit(&focus);
        const bool focusable = object->get_accState(Child(field), &state) == S_OK && state.vt == VT_I4 &&
                               (state.lVal & STATE_SYSTEM_FOCUSABLE) != 0 && (state.lVal & STATE_SYSTEM_FOCUSED) != 0;
        if (!focusable) Fault("the name field is not focusable and focused");
        if (object->get_accFocus(&focus) != S_OK || focus.vt != VT_I4 || focus.lVal != field) {
            Fault("the name box's focus is not on its field");
        }
        LONG left = 0, top = 0, width = 0, height = 0;
        RECT frame{};
        GetWindowRect(box, &frame);
        if (object->accLocation(&left, &top, &width, &height, Child(field)) != S_OK || width <= 0 || height <= 0 ||
            left < frame.left || left + width > frame.right || top < frame.top || top + height > frame.bottom) {
            Fault("the name field's place is not inside the box");
        }
    }
    object->Release();

    HWND edit = FindWindowExW(box, nullptr, L"EDIT", nullptr);
    IAccessible* own = nullptr;
    if (edit == nullptr || AccessibleObjectFromWindow(edit, static_cast<DWORD>(OBJID_CLIENT), kIAccessible,
                                                      reinterpret_cast<void**>(&own)) != S_OK) {
        Fault("the name field's window gives no accessible object");
    } else {
        VARIANT role;
        VariantInit(&role);
        const bool text = own->get_accRole(Child(CHILDID_SELF), &role) == S_OK && role.vt == VT_I4 &&
                          role.lVal == ROLE_SYSTEM_TEXT;
        const std::wstring shown = ValueOf(own, Child(CHILDID_SELF));
        const std::wstring name = NameOf(own, Child(CHILDID_SELF));
        std::printf("field window\t%s\t%s\t%s\n", text ? "edit" : "other", Utf8(name).c_str(), Utf8(shown).c_str());
        if (!text || name != L"歴代1位です" || shown != L"ぼく") {
            Fault("the name field's window is not an edit \"歴代1位です\" holding \"ぼく\"");
        }
        own->Release();
    }
    PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
    if (!WaitWindow(L"名前を入れてください", false)) Fault("the name box did not close");
}

}  // namespace

int main(int argc, char** argv) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (argc > 1 && std::string(argv[1]) != "game") {
        if (std::string(argv[1]) == "about") ReadAboutBox();
        else if (std::string(argv[1]) == "name") ReadNameBox();
        else ReadScoreBox();
        std::printf("%d fault(s)\n", faults);
        return faults == 0 ? 0 : 1;
    }
    for (int i = 0; i < 300 && gameWindow == nullptr; ++i) {
        gameWindow = FindWindowW(L"PomurikoForm", L"ポムリコ連打で、くりを食おう！");
        if (gameWindow == nullptr) Sleep(100);
    }
    if (gameWindow == nullptr) {
        Fault("no main window");
        return 1;
    }
    IAccessible* client = nullptr;
    const HRESULT got = AccessibleObjectFromWindow(gameWindow, static_cast<DWORD>(OBJID_CLIENT), kIAccessible,
                                                   reinterpret_cast<void**>(&client));
    if (got != S_OK || client == nullptr) {
        Fault("the main window gives no accessible object");
        return 1;
    }
    std::printf("window\t%s\n", Utf8(NameOf(client, Child(CHILDID_SELF))).c_str());

    const std::vector<Seen> start = Walk(client, "start");
    Expect(start, "at the start",
           {{ROLE_SYSTEM_GRAPHIC, L"ねずみと、まるごとのくり、背景はコンクリート", true},
            {ROLE_SYSTEM_ALERT, L"0.00s", false},
            {ROLE_SYSTEM_STATICTEXT, L"ぽむりこぅ!", false},
            {ROLE_SYSTEM_STATICTEXT, L"お食事中 !", false},
            {ROLE_SYSTEM_PUSHBUTTON, L"ぽむりこ！", true},
            {ROLE_SYSTEM_PUSHBUTTON, L"もっと食べる？", false}});
    const LONG play = Find(start, ROLE_SYSTEM_PUSHBUTTON, L"ぽむりこ！", true);
    const LONG time = Find(start, ROLE_SYSTEM_ALERT, L"0.00s", false);

    // Out of context: the events come through this thread's messages.
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_SYSTEM_ALERT, nullptr, OnEvent, 0, 0,
                                         WINEVENT_OUTOFCONTEXT);
    HWINEVENTHOOK objects = SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_NAMECHANGE, nullptr, OnEvent, 0, 0,
                                            WINEVENT_OUTOFCONTEXT);
    if (hook == nullptr || objects == nullptr) Fault("cannot listen for WinEvents");

    ULONGLONG lastPress = 0;
    if (play != 0) {
        for (int press = 1; press <= 30; ++press) {
            // From before the call: the events may come while it is under way.
            lastPress = GetTickCount64();
            if (client->accDoDefaultAction(Child(play)) != S_OK) {
                Fault("the play button does not press at press " + std::to_string(press));
                break;
            }
            Pump(press == 30 ? 0 : 40);
        }
    }
    // The result, told within a second of the 30th press.
    const auto told = [&](DWORD event) -> const Heard* {
        for (const Heard& h : heard) {
            if (h.Event == event && h.Child == time && IsTime(h.Name)) return &h;
        }
        return nullptr;
    };
    const ULONGLONG deadline = GetTickCount64() + 3000;
    while ((told(EVENT_OBJECT_NAMECHANGE) == nullptr || told(EVENT_SYSTEM_ALERT) == nullptr) &&
           GetTickCount64() < deadline) {
        Pump(20);
    }
    for (DWORD event : {static_cast<DWORD>(EVENT_OBJECT_NAMECHANGE), static_cast<DWORD>(EVENT_SYSTEM_ALERT)}) {
        const Heard* h = told(event);
        const char* what = event == EVENT_SYSTEM_ALERT ? "alert" : "name change";
        if (h == nullptr) {
            Fault(std::string("no ") + what + " of the time after the game");
        } else if (h->At > lastPress + 1000) {
            Fault(std::string("the ") + what + " of the time came " + std::to_string(h->At - lastPress) +
                  " ms after the 30th press");
        } else {
            std::printf("%s of the time %s within %llu ms\n", what, Utf8(h->Name).c_str(),
                        static_cast<unsigned long long>(h->At > lastPress ? h->At - lastPress : 0));
        }
    }
    bool bites = false;
    for (const Heard& h : heard) bites = bites || (h.Event == EVENT_OBJECT_NAMECHANGE && h.Name == L"ねずみと、みくち食べられたくり、背景はコンクリート");
    if (!bites) Fault("the scene's name did not follow the chestnut");

    const std::vector<Seen> finished = Walk(client, "finished");
    const Heard* result = told(EVENT_OBJECT_NAMECHANGE);
    Expect(finished, "after the game",
           {{ROLE_SYSTEM_GRAPHIC, L"くりを食べおえたねずみ、背景はコンクリート", true},
            {ROLE_SYSTEM_ALERT, result != nullptr ? result->Name.c_str() : L"(no time)", true},
            {ROLE_SYSTEM_STATICTEXT, L"ぽむりこぅ!", true},
            {ROLE_SYSTEM_PUSHBUTTON, L"ぽむりこ！", false},
            {ROLE_SYSTEM_PUSHBUTTON, L"もっと食べる？", true}});

    if (hook != nullptr) UnhookWinEvent(hook);
    if (objects != nullptr) UnhookWinEvent(objects);
    client->Release();
    std::printf("%d fault(s)\n", faults);
    return faults == 0 ? 0 : 1;
}
