#!/usr/bin/python3
"""Writes Langs/English.lng and Langs/Russian.lng from the tables below.

The files are UTF-16 LE with a byte-order mark and CR LF line ends, laid out
as the INI store writes them. Add new texts to both tables (numbered messages
under "MSG", window texts under the window's name) and run this script again;
the "languages" test (check_langs.py) fails while a numbered message the
sources use is missing or a file is not what this script writes.
"""
import os
import struct
import zlib


def stripes_icon(colours):
    """A 16x16 icon file (one PNG image) of horizontal stripes, as hex text."""
    rows = b""
    for y in range(16):
        r, g, b = colours[y * len(colours) // 16]
        rows += b"\0" + bytes([r, g, b, 255]) * 16

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 16, 16, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    ico = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 16, 16, 0, 0, 1, 32, len(png), 22) + png
    return ico.hex().upper()


LANGS = {
    "English.lng": {
        "File": {"Name": "English", "Author": "Ruvo Classic team", "Version": "1.0",
                 "Icon": stripes_icon([(0, 36, 125), (255, 255, 255), (207, 20, 43)])},
        "MSG": {
            "3": "Playback error",
            "5": "No action",
            "7": "File or folder not found",
            "8": "Restore the player",
            "15": "Repeat",
            "16": "Shuffle",
            "17": "On",
            "18": "Off",
            "19": "Hotkey is busy!",
            "20": "Use the multimedia keys? (No: Scroll Lock, the keypad's minus and plus, F1, F2 and F11)",
            "23": "Preset name:",
            "43": "Default",
            "46": "Connecting...",
            "47": "Radio capture",
            "53": "New version was found on web-site, download it?",
            "54": "Impossible to get info",
        },
        "HotkeysPage": {
            "SuspendBox.c": "Switch the global hotkeys off", "EditBtn.c": "&Change...", "ClearBtn.c": "C&lear",
            "DefaultBtn.c": "&Default",
        },
        "HotkeysPage.HotkeyList": {"c[0]": "Action", "c[1]": "Key"},
        "HotKeyForm": {"HotKeyForm.c": "Hotkey"},
        "AssociationsPage": {
            "AllBtn.c": "Select &all", "NoneBtn.c": "Select &none",
            "AutoPlayBox.c": "Play audio CDs and music media when inserted (AutoPlay)",
            "ShellBox.c": "\"Play with Ruvo\" and \"Add to playlist\" in the file manager",
            "LoginLabel.c": "Start at &login:",
        },
        "AssociationsPage.TypeList": {"c[0]": "Type", "c[1]": "Description"},
        "AssociationsPage.LoginBox": {"i[0]": "No", "i[1]": "For this user", "i[2]": "For every user"},
        "TRuvo_Classic": {
            "SleepAtEnd": "at the end of the playlist",
            "RecycleCaption": "Ruvo Classic",
            "RecycleText": "Move these files to the trash?",
            "CloseApp.h": "Close the player",
        },
    },
    "Russian.lng": {
        "File": {"Name": "Русский", "Author": "Ruvo Classic team", "Version": "1.0",
                 "Icon": stripes_icon([(255, 255, 255), (0, 57, 166), (213, 43, 30)])},
        "MSG": {
            "3": "Ошибка воспроизведения",
            "5": "Нет действия",
            "7": "Файл или папка не найдены",
            "8": "Вернуть плеер",
            "15": "Повтор",
            "16": "Случайный порядок",
            "17": "Вкл",
            "18": "Выкл",
            "19": "Клавиша занята!",
            "20": "Использовать мультимедийные клавиши? (Нет: Scroll Lock, минус и плюс цифрового блока, F1, F2 и F11)",
            "23": "Имя пресета:",
            "43": "По умолчанию",
            "46": "Подключение...",
            "47": "Захват радио",
            "53": "На сайте найдена новая версия. Загрузить её?",
            "54": "Не удалось получить сведения",
        },
        "HotkeysPage": {
            "SuspendBox.c": "Отключить глобальные клавиши", "EditBtn.c": "&Изменить...", "ClearBtn.c": "&Очистить",
            "DefaultBtn.c": "По &умолчанию",
        },
        "HotkeysPage.HotkeyList": {"c[0]": "Действие", "c[1]": "Клавиша"},
        "HotKeyForm": {"HotKeyForm.c": "Горячая клавиша"},
        "AssociationsPage": {
            "AllBtn.c": "Выбрать &все", "NoneBtn.c": "&Снять все",
            "AutoPlayBox.c": "Воспроизводить вставленные аудио-CD и носители с музыкой (автозапуск)",
            "ShellBox.c": "«Воспроизвести в Ruvo» и «Добавить в плейлист» в файловом менеджере",
            "LoginLabel.c": "Запуск при &входе:",
        },
        "AssociationsPage.TypeList": {"c[0]": "Тип", "c[1]": "Описание"},
        "AssociationsPage.LoginBox": {"i[0]": "Нет", "i[1]": "Для этого пользователя", "i[2]": "Для всех пользователей"},
        "TRuvo_Classic": {
            "SleepAtEnd": "в конце плейлиста",
            "RecycleCaption": "Ruvo Classic",
            "RecycleText": "Переместить эти файлы в корзину?",
            "CloseApp.h": "Закрыть плеер",
        },
    },
}


# The utilities program: the messages of its windows, its frame, the report
# and plug-in windows, and the captions of the three child windows. Merged
# into the tables above.
UTILS_TEXTS = {
    "English.lng": {
        "MSG": {
            "26": "Reader error %s", "27": "Reader error %s", "28": "Connecting to the CD database...",
            "29": "The folder %s does not exist", "30": "Could not connect to the CD database",
            "31": "The operation is not finished. Close anyway?", "32": "Converting the file...",
            "56": "There is not enough space on the disk!", "57": "Not every setting is filled in!",
            "58": "Recording...", "59": "Paused", "69": "Save", "89": "Original:", "90": "Result",
            "91": "Tag not found - the file will not be renamed", "92": "Press ESC to cancel",
        },
        "RuvoMain": {
            "mnUtilities.c": "&Utilities", "miConverter.c": "Audio Converter", "miRecorder.c": "Sound Recorder",
            "miEditor.c": "Tag Editor", "mnWindows.c": "&Windows", "miExplorer.c": "File manager",
            "mnLanguage.c": "&Language", "mnAbout.c": "A&bout",
            "btConverter.c": "Audio Converter", "btConverter.h": "Convert files and CD tracks",
            "btRecorder.c": "Sound Recorder", "btRecorder.h": "Record from the sound card",
            "btTagEditor.c": "Tag Editor", "btTagEditor.h": "Edit tags and rename files",
            "btPlugins.c": "Plug-ins", "btPlugins.h": "The loaded plug-ins",
            "btExplorer.c": "File manager", "btExplorer.h": "Open the folder in the file manager",
            "btPlayer.c": "Player", "btPlayer.h": "Start the player",
            "btAbout.c": "About", "btAbout.h": "About the program",
            "btCloseChild.c": "Close", "btCloseChild.h": "Close the window",
            "trRestore.c": "Restore", "trConverter.c": "Audio Converter", "trRecorder.c": "Sound Recorder",
            "trEditor.c": "Tag Editor", "trExit.c": "Exit",
            "About.c": "About",
            "About.text": "Converts files and CD tracks, edits tags and names of many files at once, "
                          "and records from the sound card.",
        },
        "ConverterForm": {"ConverterForm.c": "Audio Converter"},
        "RecorderForm": {"RecorderForm.c": "Sound Recorder"},
        "EditorForm": {"EditorForm.c": "Tag Editor"},
        "ReportForm": {"ReportForm.c": "Report", "OkBtn.c": "Ok"},
        "PluginsForm": {"PluginsForm.c": "Plug-ins"},
    },
    "Russian.lng": {
        "MSG": {
            "26": "Reader error %s", "27": "Reader error %s", "28": "Идет подключение к базе данных...",
            "29": "Папка %s не существует", "30": "Ошибка подключения к базе данных",
            "31": "Операция не завершена, закрыть?", "32": "Идет преобразование файла...",
            "56": "На диске не хватает места!", "57": "Не все параметры заполнены!",
            "58": "Запись...", "59": "Пауза", "69": "Сохранить", "89": "Оригинал:", "90": "Результат",
            "91": "Тег не найден - файл не будет переименован", "92": "Нажмите ESC для отмены",
        },
        "RuvoMain": {
            "mnUtilities.c": "&Утилиты", "miConverter.c": "Аудиоконвертер", "miRecorder.c": "Звукозапись",
            "miEditor.c": "Редактор тегов", "mnWindows.c": "&Окна", "miExplorer.c": "Файловый менеджер",
            "mnLanguage.c": "&Язык", "mnAbout.c": "&О программе",
            "btConverter.c": "Аудиоконвертер", "btConverter.h": "Преобразовать файлы и дорожки CD",
            "btRecorder.c": "Звукозапись", "btRecorder.h": "Запись со звуковой карты",
            "btTagEditor.c": "Редактор тегов", "btTagEditor.h": "Правка тегов и переименование файлов",
            "btPlugins.c": "Модули", "btPlugins.h": "Загруженные модули",
            "btExplorer.c": "Файловый менеджер", "btExplorer.h": "Открыть папку в файловом менеджере",
            "btPlayer.c": "Плеер", "btPlayer.h": "Запустить плеер",
            "btAbout.c": "О программе", "btAbout.h": "О программе",
            "btCloseChild.c": "Закрыть", "btCloseChild.h": "Закрыть окно",
            "trRestore.c": "Восстановить", "trConverter.c": "Аудиоконвертер", "trRecorder.c": "Звукозапись",
            "trEditor.c": "Редактор тегов", "trExit.c": "Выход",
            "About.c": "О программе",
            "About.text": "Преобразует файлы и дорожки CD, правит теги и имена многих файлов сразу "
                          "и записывает со звуковой карты.",
        },
        "ConverterForm": {"ConverterForm.c": "Аудиоконвертер"},
        "RecorderForm": {"RecorderForm.c": "Звукозапись"},
        "EditorForm": {"EditorForm.c": "Редактор тегов"},
        "ReportForm": {"ReportForm.c": "Отчёт", "OkBtn.c": "Ок"},
        "PluginsForm": {"PluginsForm.c": "Модули"},
    },
}
for _file, _sections in UTILS_TEXTS.items():
    for _name, _keys in _sections.items():
        LANGS[_file].setdefault(_name, {}).update(_keys)

# The player's dialogs: options, plug-ins, queue, bookmarks, search, tag
# editor, address, jump to time, send to, about. Merged like the tables above.
DIALOG_TEXTS = {
    "English.lng": {
        "MSG": {"48": "Name", "55": "Current value:"},
    },
    "Russian.lng": {
        "MSG": {"48": "Название", "55": "Текущее значение:"},
    },
}
for _file, _sections in DIALOG_TEXTS.items():
    for _name, _keys in _sections.items():
        LANGS[_file].setdefault(_name, {}).update(_keys)


def render(sections):
    text = ""
    for name, keys in sections.items():
        text += "[" + name + "]\r\n"
        for key, value in keys.items():
            if any(c in value for c in "\r\n\u2028"):
                raise ValueError(f"{name}/{key}: a value must be one line")
            text += key + "=" + value + "\r\n"
        text += "\r\n"
    return b"\xff\xfe" + text.encode("utf-16-le")


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "Langs")
    os.makedirs(out, exist_ok=True)
    for file, sections in LANGS.items():
        with open(os.path.join(out, file), "wb") as f:
            f.write(render(sections))


if __name__ == "__main__":
    main()
