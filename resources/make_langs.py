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
            "17": "On",
            "18": "Off",
            "23": "Preset name:",
            "43": "Default",
            "46": "Connecting...",
            "47": "Radio capture",
            "53": "New version was found on web-site, download it?",
            "54": "Impossible to get info",
        },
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
            "17": "Вкл",
            "18": "Выкл",
            "23": "Имя пресета:",
            "43": "По умолчанию",
            "46": "Подключение...",
            "47": "Захват радио",
            "53": "На сайте найдена новая версия. Загрузить её?",
            "54": "Не удалось получить сведения",
        },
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
            "33": "Use as default", "34": "Sample rate:", "35": "Channels:", "36": "Use VBR", "37": "Bitrate:",
            "38": "Mode:", "39": "Quality:", "40": "Min", "41": "Max", "42": "Format:",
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
        "ConverterForm": {
            "ConverterForm.c": "Audio Converter/CD-Grabber", "Unknown": "Unknown",
            "AddBtn.c": "Add files...", "AddBtn.h": "Add files (Insert)", "RemoveBtn.c": "Remove",
            "ClearBtn.c": "Clear", "SaveListBtn.c": "Save as playlist...", "DriveLabel.c": "CD dri&ve:",
            "TagPanel.c": "Tags", "TitleLabel.c": "&Title:", "ArtistLabel.c": "Art&ist:",
            "AlbumLabel.c": "Albu&m:", "GenreLabel.c": "&Genre:", "YearLabel.c": "&Year:",
            "OutputPanel.c": "Output", "EncoderLabel.c": "Enco&der:", "ConfigBtn.c": "&Settings...",
            "PatternLabel.c": "&Names:", "PriorityLabel.c": "Pri&ority:", "FolderLabel.c": "&Folder:",
            "BrowseBtn.c": "Browse...", "OpenFolderBtn.h": "Open the folder",
            "Copy2Folder.c": "Into t&he folder", "TagSource.c": "Tags from the sour&ce",
            "TagUser.c": "User's tags", "CDDB.c": "&Query the CD database",
            "DelAfterEnc.c": "Trash the sources afterwards", "Errors.c": "Show the re&port",
            "StatusPanel.c": "Progress", "StartBtn.c": "Start", "StartBtn.h": "Start (Ctrl+Enter)",
            "StopBtn.c": "Stop", "StopBtn.h": "Stop (Esc)",
        },
        "ConverterForm.FileList": {"c[0]": "File", "c[1]": "Information", "c[2]": "Module"},
        "ConverterForm.PriorityBox": {"i[0]": "Background", "i[1]": "Normal"},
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
            "33": "Использовать по умолчанию", "34": "Частота:", "35": "Кол-во каналов:", "36": "Использовать VBR",
            "37": "Битрейт:", "38": "Режим:", "39": "Качество:", "40": "Мин", "41": "Макс", "42": "Формат:",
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
        "ConverterForm": {
            "ConverterForm.c": "Аудиоконвертер/CD-граббер", "Unknown": "Неизвестно",
            "AddBtn.c": "Добавить файлы...", "AddBtn.h": "Добавить файлы (Insert)", "RemoveBtn.c": "Удалить",
            "ClearBtn.c": "Очистить", "SaveListBtn.c": "Сохранить как плейлист...", "DriveLabel.c": "При&вод CD:",
            "TagPanel.c": "Теги", "TitleLabel.c": "&Название:", "ArtistLabel.c": "&Исполнитель:",
            "AlbumLabel.c": "Аль&бом:", "GenreLabel.c": "&Жанр:", "YearLabel.c": "&Год:",
            "OutputPanel.c": "Результат", "EncoderLabel.c": "&Кодер:", "ConfigBtn.c": "Нас&тройки...",
            "PatternLabel.c": "И&мена:", "PriorityLabel.c": "Приорит&ет:", "FolderLabel.c": "&Папка:",
            "BrowseBtn.c": "Обзор...", "OpenFolderBtn.h": "Открыть папку",
            "Copy2Folder.c": "В &эту папку", "TagSource.c": "Теги из исто&чника",
            "TagUser.c": "Теги пользователя", "CDDB.c": "&Спрашивать базу CD",
            "DelAfterEnc.c": "Источники в корзину после", "Errors.c": "Показывать отч&ёт",
            "StatusPanel.c": "Ход работы", "StartBtn.c": "Старт", "StartBtn.h": "Старт (Ctrl+Enter)",
            "StopBtn.c": "Стоп", "StopBtn.h": "Стоп (Esc)",
        },
        "ConverterForm.FileList": {"c[0]": "Файл", "c[1]": "Сведения", "c[2]": "Модуль"},
        "ConverterForm.PriorityBox": {"i[0]": "Фоновый", "i[1]": "Нормальный"},
        "RecorderForm": {"RecorderForm.c": "Звукозапись"},
        "EditorForm": {"EditorForm.c": "Редактор тегов"},
        "ReportForm": {"ReportForm.c": "Отчёт", "OkBtn.c": "Ок"},
        "PluginsForm": {"PluginsForm.c": "Модули"},
    },
}
for _file, _sections in UTILS_TEXTS.items():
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
