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
        "CNVForm": {
            "CNVForm.c": "Audio Converter/CD-Grabber", "Unknown": "Unknown",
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
        "CNVForm.FileList": {"c[0]": "File", "c[1]": "Information", "c[2]": "Module"},
        "CNVForm.PriorityBox": {"i[0]": "Background", "i[1]": "Normal"},
        "RecForm": {"RecForm.c": "Sound Recorder", "Label8.c": "Title"},
        "EditorForm": {"EditorForm.c": "Tag Editor"},
        "ReportForm": {"ReportForm.c": "Report", "OkBtn.c": "Ok"},
        "PluginsForm": {
            "PluginsForm.c": "Plug-ins", "FilesLabel.c": "&Not loaded:", "LoadedLabel.c": "Loa&ded:",
            "LoadBtn.c": "&Load", "LoadAllBtn.c": "Load &all", "UnloadBtn.c": "&Unload", "UnloadAllBtn.c": "Unload all",
            "CheckBox1.c": "Input", "CheckBox3.c": "Encoder", "CheckBox8.c": "Load &every plug-in at start",
            "CheckBox7.c": "&Hide the program's own",
            "BusyLabel.c": "Close the converter and the recorder to unload plug-ins.",
        },
        "PluginsForm.FilesBox": {"i[0]": "(all plugins)", "i[1]": "Input", "i[2]": "Encoder"},
        "PluginsForm.LoadedBox": {"i[0]": "(all plugins)", "i[1]": "Input", "i[2]": "Encoder"},
        "PluginsForm.LoadedList": {"c[0]": "Name", "c[1]": "Module"},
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
        "CNVForm": {
            "CNVForm.c": "Аудиоконвертер/CD-граббер", "Unknown": "Неизвестно",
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
        "CNVForm.FileList": {"c[0]": "Файл", "c[1]": "Сведения", "c[2]": "Модуль"},
        "CNVForm.PriorityBox": {"i[0]": "Фоновый", "i[1]": "Нормальный"},
        "RecForm": {"RecForm.c": "Звукозапись", "Label8.c": "Название"},
        "EditorForm": {"EditorForm.c": "Редактор тегов"},
        "ReportForm": {"ReportForm.c": "Отчёт", "OkBtn.c": "Ок"},
        "PluginsForm": {
            "PluginsForm.c": "Модули", "FilesLabel.c": "&Не загружены:", "LoadedLabel.c": "&Загружены:",
            "LoadBtn.c": "За&грузить", "LoadAllBtn.c": "Загрузить &все", "UnloadBtn.c": "&Выгрузить",
            "UnloadAllBtn.c": "Выгрузить все", "CheckBox1.c": "Ввод", "CheckBox3.c": "Кодер",
            "CheckBox8.c": "Загружать все модули при &запуске", "CheckBox7.c": "&Скрыть встроенные",
            "BusyLabel.c": "Закройте конвертер и звукозапись, чтобы выгрузить модули.",
        },
        "PluginsForm.FilesBox": {"i[0]": "(все модули)", "i[1]": "Ввод", "i[2]": "Кодер"},
        "PluginsForm.LoadedBox": {"i[0]": "(все модули)", "i[1]": "Ввод", "i[2]": "Кодер"},
        "PluginsForm.LoadedList": {"c[0]": "Имя", "c[1]": "Модуль"},
    },
}
for _file, _sections in UTILS_TEXTS.items():
    for _name, _keys in _sections.items():
        LANGS[_file].setdefault(_name, {}).update(_keys)

# The player's dialogs: options, plug-ins, queue, bookmarks, search, tag
# editor, address, jump to time, send to, about. Merged like the tables above.
DIALOG_TEXTS = {
    "English.lng": {
        "MSG": {
            "48": "Name", "55": "Current value:",
        },
        "Options": {
            "Options.c": "Ruvo Options", "RadioGroup1.c": "At start-up", "RadioGroup2.c": "Action",
            "NoRepeatPLS_1File.c": "Do not repeat a playlist of one file",
            "ActInAddFlsLabel.c": "Files opened from outside",
            "Add_n_Play.c": "Play files opened from outside",
            "Add_n_play2.c": "Play files added to a playing playlist",
            "NoPrompt_newpls.c": "Create playlists without asking for a name",
            "QueryAtFileDelete.c": "Confirm moving files to the trash",
            "Hide2tray.c": "Start hidden in the tray", "Logon.c": "Show the logo while starting",
            "AutoUpdate.c": "Check for a new version at start-up", "UserMode.c": "A configuration of my own",
            "DeviceLabel.c": "Output device", "MixingLabel.c": "Fade time (ms)",
            "UseFade.c": "Crossfade between tracks", "UseEffect.c": "Fade on start, pause and stop",
            "UseCDDB.c": "Name CD tracks through the CD database", "BackTime.c": "Show the remaining time",
            "AutoEQ.c": "Equalizer preset by genre", "Normalize.c": "Normalise the level",
            "AutoTrack.c": "Go on to the next track", "INC_VLabel.c": "Volume step",
            "INC_SLabel.c": "Speed step", "INC_PLabel.c": "Seek step (s)",
            "FmtIndexLabel.c": "Format of saved playlists", "SaveFullPath.c": "Save full paths",
            "NotSaveDefault.c": "Do not save the playlist \"Default\"",
            "DropAsk.c": "Ask where dropped files go", "DropActionLabel.c": "Dropped files go",
            "AutoScan.c": "Read file information in the background",
            "UsePLSScroll.c": "Scroll to the playing line", "SN.c": "Show line numbers",
            "ST.c": "Show durations", "USE_PLS_F.c": "Use the skin's fonts and colours",
            "PLS_NRMLabel.c": "Normal line", "PLS_SELLabel.c": "Selected line",
            "PLS_CURLabel.c": "Playing line", "PLS_CUR_CLabel.c": "Playing line colour",
            "PLS_SEL_CLabel.c": "Selection colour", "PLS_BKLabel.c": "Background colour",
            "PLS_CHECKLabel.c": "Mark colour", "FmtPlsItemLabel.c": "Playlist line",
            "FmtRunStrLabel.c": "Scrolling title", "FmtSplashLabel.c": "Splash title",
            "FmtSplashTextLabel.c": "Splash text", "FmtClipBrdLabel.c": "Clipboard",
            "SortPatternsLabel.c": "Sort patterns (<name> pattern|...)",
            "ShowSplash.c": "Show the title splash", "IntervalLabel.c": "Scrolling speed",
            "SplashWaitLabel.c": "Splash time (ms)", "SplashPositionLabel.c": "Splash position",
            "SplashColorLabel.c": "Splash colour", "SplashBarLabel.c": "Splash title font",
            "SplashBarTextLabel.c": "Splash text font", "PreBufLabel.c": "Network buffer (ms)",
            "TimeOutLabel.c": "Time-out (ms)", "ProxyLabel.c": "Proxy (user:pass@host:port)",
            "CaptureBPSLabel.c": "Capture bit rate", "CaptureFMTLabel.c": "Capture format",
            "CapFolderLabel.c": "Capture folder", "SkinListLabel.c": "Skin", "ThemeListLabel.c": "Theme",
            "skinanimation.c": "Animate the display", "RunStrANIMLabel.c": "Scrolling title",
            "UseBtnHideEffect.c": "Button hide effect", "CustomMenu.c": "Menus in my own colours",
            "MenuNRMLabel.c": "Menu", "MenuSelLabel.c": "Selected item", "MenuGTRLabel.c": "Gutter",
            "MenuBRDLabel.c": "Border", "MenuFontLabel.c": "Menu font",
            "VisSpeedLabel.c": "Refresh interval (ms)",
            "PB_N.c": "Open the visualisation window at normal size", "PB_N_WLabel.c": "Normal width",
            "PB_N_HLabel.c": "Normal height", "PB_F_WLabel.c": "Large width", "PB_F_HLabel.c": "Large height",
            "Click1Label.c": "Click", "Click2Label.c": "Double click", "ClickCLabel.c": "Middle click",
            "StatusAtTray.c": "Show the player's state on the icon", "Always.c": "Always show the tray icon",
            "AutoShow.c": "Show the track on a change", "TrayTimerLabel.c": "Icon update (ms)",
            "IconIDLabel.c": "Icon picture", "TrayCotnrol.c": "No control panel when hidden in the tray",
            "TC_SOT.c": "Control panel stays on top", "TC_NHFI.c": "Control panel does not hide",
            "SysFileAddLabel.c": "Files opened from the file manager",
            "SysFileAP.c": "Play inserted audio CDs", "RegMenu.c": "File manager actions",
            "RegSys.c": "Open the registered file types", "FStayOnTop.c": "Main window stays on top",
            "HideTask.c": "No taskbar button", "blockmonitor.c": "Keep the screen on while playing",
            "pLabel.c": "Priority", "WINAMP_EMUL.c": "Winamp plug-in emulation",
            "TagCodePageLabel.c": "Code page of 8-bit tags", "CodePageLabel.c": "Code page of exchange files",
            "ShowHint.c": "Show hints", "HintFontLabel.c": "Hint font", "HintColorLabel.c": "Hint colour",
            "HintBorderLabel.c": "Hint border", "BitBtn1.c": "Ok", "BitBtn4.c": "Apply", "BitBtn3.c": "Close",
            "Button9.c": "Delete",
        },
        "Options.TreeView1": {
            "i[0]": "General", "i[1]": "Playback", "i[2]": "Playlist", "i[3]": "Titles", "i[4]": "Network",
            "i[5]": "Skins", "i[6]": "Visualisation", "i[7]": "Tray", "i[8]": "System", "i[9]": "Hints",
        },
        "Options.RadioGroup1": {
            "i[0]": "Start playback", "i[1]": "Restore the last session", "i[2]": "Do nothing",
        },
        "Options.RadioGroup2": {
            "i[0]": "Go on to the next playlist at its end", "i[1]": "Play the playlist again at its end",
            "i[2]": "Stop at the end of the playlist",
        },
        "Options.ActInAddFls": {
            "i[0]": "Add them to the current playlist", "i[1]": "Replace the current playlist",
            "i[2]": "Add them to a new playlist",
        },
        "Options.DropAction": {
            "i[0]": "Where they are dropped", "i[1]": "To the end", "i[2]": "To the beginning",
        },
        "Options.SplashPosition": {
            "i[0]": "Top left", "i[1]": "Top right", "i[2]": "Bottom left", "i[3]": "Bottom right",
            "i[4]": "Centre",
        },
        "Options.CaptureFMT": {
            "i[0]": "As the stream sends it", "i[1]": "MP3",
        },
        "Options.RunStrANIM": {
            "i[0]": "Still", "i[1]": "Scrolling", "i[2]": "Bouncing",
        },
        "Options.SysFileAdd": {
            "i[0]": "Play them", "i[1]": "Add them", "i[2]": "Add them to a new playlist",
        },
        "Options.p": {
            "i[0]": "Lower", "i[1]": "Normal",
        },
        "TPluginCtrl": {
            "TPluginCtrl.c": "Ruvo Classic Plugin Control", "GroupBox1.c": "Not loaded",
            "GroupBox2.c": "Loaded", "Button1.c": "Load", "Button2.c": "Load all", "CheckBox1.c": "Input",
            "CheckBox2.c": "Visual", "CheckBox3.c": "Encoder", "CheckBox4.c": "DSP", "CheckBox5.c": "Addon",
            "Button3.c": "Unload", "Button4.c": "Unload all", "Button7.c": "Configure...",
            "CheckBox7.c": "Hide the built-in plug-ins", "CheckBox8.c": "Load every plug-in at start-up",
            "Button5.c": "Plug-ins on the web", "Button6.c": "Close",
        },
        "TPluginCtrl.ListView1": {
            "c[0]": "Name", "c[1]": "Module",
        },
        "TPluginCtrl.PlayerBox": {
            "i[0]": "(all plugins)", "i[1]": "Input", "i[2]": "Visual", "i[3]": "Addon", "i[4]": "DSP",
        },
        "TPluginCtrl.ComboBox1": {
            "i[0]": "(all plugins)", "i[1]": "Input", "i[2]": "Encoder", "i[3]": "DSP", "i[4]": "Visual",
            "i[5]": "Addon",
        },
        "QueueForm": {
            "QueueForm.c": "Ruvo Queue Manager", "UpButton.c": "Up", "DownButton.c": "Down",
            "ExFromQueue.c": "Remove", "ClearQueue.c": "Clear", "CloseButton.c": "Close",
        },
        "QueueForm.ListView1": {
            "c[0]": "Title", "c[1]": "Playlist", "c[2]": "#",
        },
        "BookmarksForm": {
            "BookmarksForm.c": "Edit bookmarks", "PlayButton.c": "Play", "AppendButton.c": "Add to playlist",
            "AddFileButton.c": "Add file...", "AddFolderButton.c": "Add folder...",
            "TitleButton.c": "Edit title...", "PathButton.c": "Edit path...", "DeleteButton.c": "Delete",
            "CloseButton.c": "Close",
        },
        "SearchForm": {
            "SearchForm.c": "Search", "Label1.c": "Find:", "FindButton.c": "Find", "Title.c": "Title",
            "Artist.c": "Artist", "Album.c": "Album", "Genre.c": "Genre", "File.c": "File name",
            "Callback.c": "Search while typing", "SelectButton.c": "Select all found",
            "CloseButton.c": "Close",
        },
        "QuickSearchForm": {
            "QuickSearchForm.c": "Quick search",
        },
        "QuickTagForm": {
            "QuickTagForm.c": "Quick tag editor", "TitleEditLabel.c": "Title", "ArtistEditLabel.c": "Artist",
            "AlbumEditLabel.c": "Album", "YearEditLabel.c": "Year", "GenreEditLabel.c": "Genre",
            "TrackEditLabel.c": "Track", "CommentEditLabel.c": "Comment", "RatingBoxLabel.c": "Rating",
            "SaveButton.c": "Save", "CancelButton.c": "Cancel",
        },
        "TrackInfoForm": {
            "TrackInfoForm.c": "File information", "CloseButton.c": "Close",
        },
        "URLForm": {
            "URLForm.c": "URL Dialog", "Label1.c": "URL:", "Button1.c": "Ok", "CancelButton.c": "Cancel",
        },
        "SendToForm": {
            "SendToForm.c": "Send to playlist", "Label1.c": "Playlist:", "OkButton.c": "Ok",
            "CancelButton.c": "Cancel",
        },
        "JumpForm": {
            "JumpForm.c": "Jump to time", "OkButton.c": "Ok", "CancelButton.c": "Cancel",
        },
        "TEQSForm": {
            "TEQSForm.c": "Ruvo Equalizer settings",
        },
        "AboutForm": {
            "AboutForm.c": "About Ruvo Classic", "OkButton.c": "Ok",
        },
    },
    "Russian.lng": {
        "MSG": {
            "48": "Название", "55": "Текущее значение:",
        },
        "Options": {
            "Options.c": "Настройки Ruvo", "RadioGroup1.c": "При запуске", "RadioGroup2.c": "Действие",
            "NoRepeatPLS_1File.c": "Не повторять плейлист из одного файла",
            "ActInAddFlsLabel.c": "Файлы, открытые извне",
            "Add_n_Play.c": "Воспроизводить файлы, открытые извне",
            "Add_n_play2.c": "Воспроизводить файлы, добавленные в играющий плейлист",
            "NoPrompt_newpls.c": "Создавать плейлисты, не спрашивая имени",
            "QueryAtFileDelete.c": "Спрашивать перед переносом файлов в корзину",
            "Hide2tray.c": "Запускаться свёрнутым в трей", "Logon.c": "Показывать заставку при запуске",
            "AutoUpdate.c": "Проверять новую версию при запуске",
            "UserMode.c": "Отдельные настройки для пользователя", "DeviceLabel.c": "Устройство вывода",
            "MixingLabel.c": "Время затухания (мс)", "UseFade.c": "Плавный переход между треками",
            "UseEffect.c": "Затухание при старте, паузе и остановке",
            "UseCDDB.c": "Названия треков CD из базы CDDB", "BackTime.c": "Показывать оставшееся время",
            "AutoEQ.c": "Пресет эквалайзера по жанру", "Normalize.c": "Нормализация громкости",
            "AutoTrack.c": "Переходить к следующему треку", "INC_VLabel.c": "Шаг громкости",
            "INC_SLabel.c": "Шаг скорости", "INC_PLabel.c": "Шаг перемотки (с)",
            "FmtIndexLabel.c": "Формат сохраняемых плейлистов", "SaveFullPath.c": "Сохранять полные пути",
            "NotSaveDefault.c": "Не сохранять плейлист \"Default\"",
            "DropAsk.c": "Спрашивать, куда добавить перетащенные файлы",
            "DropActionLabel.c": "Перетащенные файлы добавлять",
            "AutoScan.c": "Читать сведения о файлах в фоне",
            "UsePLSScroll.c": "Прокручивать к играющей строке", "SN.c": "Показывать номера строк",
            "ST.c": "Показывать длительность", "USE_PLS_F.c": "Шрифты и цвета из скина",
            "PLS_NRMLabel.c": "Обычная строка", "PLS_SELLabel.c": "Выделенная строка",
            "PLS_CURLabel.c": "Играющая строка", "PLS_CUR_CLabel.c": "Цвет играющей строки",
            "PLS_SEL_CLabel.c": "Цвет выделения", "PLS_BKLabel.c": "Цвет фона",
            "PLS_CHECKLabel.c": "Цвет отметки", "FmtPlsItemLabel.c": "Строка плейлиста",
            "FmtRunStrLabel.c": "Бегущая строка", "FmtSplashLabel.c": "Заголовок всплывающего окна",
            "FmtSplashTextLabel.c": "Текст всплывающего окна", "FmtClipBrdLabel.c": "Буфер обмена",
            "SortPatternsLabel.c": "Шаблоны сортировки (<имя> шаблон|...)",
            "ShowSplash.c": "Показывать всплывающий заголовок", "IntervalLabel.c": "Скорость прокрутки",
            "SplashWaitLabel.c": "Время показа (мс)", "SplashPositionLabel.c": "Положение всплывающего окна",
            "SplashColorLabel.c": "Цвет всплывающего окна", "SplashBarLabel.c": "Шрифт заголовка",
            "SplashBarTextLabel.c": "Шрифт текста", "PreBufLabel.c": "Сетевой буфер (мс)",
            "TimeOutLabel.c": "Тайм-аут (мс)", "ProxyLabel.c": "Прокси (user:pass@host:port)",
            "CaptureBPSLabel.c": "Битрейт захвата", "CaptureFMTLabel.c": "Формат захвата",
            "CapFolderLabel.c": "Папка захвата", "SkinListLabel.c": "Скин", "ThemeListLabel.c": "Тема",
            "skinanimation.c": "Анимация дисплея", "RunStrANIMLabel.c": "Бегущая строка",
            "UseBtnHideEffect.c": "Эффект скрытия кнопок", "CustomMenu.c": "Меню в своих цветах",
            "MenuNRMLabel.c": "Меню", "MenuSelLabel.c": "Выбранный пункт", "MenuGTRLabel.c": "Полоса слева",
            "MenuBRDLabel.c": "Рамка", "MenuFontLabel.c": "Шрифт меню",
            "VisSpeedLabel.c": "Интервал обновления (мс)",
            "PB_N.c": "Открывать окно визуализации обычного размера", "PB_N_WLabel.c": "Обычная ширина",
            "PB_N_HLabel.c": "Обычная высота", "PB_F_WLabel.c": "Большая ширина",
            "PB_F_HLabel.c": "Большая высота", "Click1Label.c": "Щелчок", "Click2Label.c": "Двойной щелчок",
            "ClickCLabel.c": "Щелчок средней кнопкой",
            "StatusAtTray.c": "Показывать состояние плеера на значке",
            "Always.c": "Всегда показывать значок в трее", "AutoShow.c": "Показывать трек при смене",
            "TrayTimerLabel.c": "Обновление значка (мс)", "IconIDLabel.c": "Рисунок значка",
            "TrayCotnrol.c": "Без панели управления в трее", "TC_SOT.c": "Панель управления поверх окон",
            "TC_NHFI.c": "Не скрывать панель управления", "SysFileAddLabel.c": "Файлы из файлового менеджера",
            "SysFileAP.c": "Воспроизводить вставленные аудио-CD", "RegMenu.c": "Действия в файловом менеджере",
            "RegSys.c": "Открывать зарегистрированные типы файлов",
            "FStayOnTop.c": "Главное окно поверх остальных", "HideTask.c": "Без кнопки на панели задач",
            "blockmonitor.c": "Не гасить экран во время воспроизведения", "pLabel.c": "Приоритет",
            "WINAMP_EMUL.c": "Эмуляция модулей Winamp", "TagCodePageLabel.c": "Кодировка 8-битных тегов",
            "CodePageLabel.c": "Кодировка файлов обмена", "ShowHint.c": "Показывать подсказки",
            "HintFontLabel.c": "Шрифт подсказок", "HintColorLabel.c": "Цвет подсказок",
            "HintBorderLabel.c": "Рамка подсказок", "BitBtn1.c": "Ок", "BitBtn4.c": "Применить",
            "BitBtn3.c": "Закрыть", "Button9.c": "Удалить",
        },
        "Options.TreeView1": {
            "i[0]": "Общие", "i[1]": "Воспроизведение", "i[2]": "Плейлист", "i[3]": "Заголовки",
            "i[4]": "Сеть", "i[5]": "Скины", "i[6]": "Визуализация", "i[7]": "Трей", "i[8]": "Система",
            "i[9]": "Подсказки",
        },
        "Options.RadioGroup1": {
            "i[0]": "Начать воспроизведение", "i[1]": "Восстановить прошлый сеанс", "i[2]": "Ничего не делать",
        },
        "Options.RadioGroup2": {
            "i[0]": "В конце перейти к следующему плейлисту", "i[1]": "В конце начать плейлист заново",
            "i[2]": "Остановиться в конце плейлиста",
        },
        "Options.ActInAddFls": {
            "i[0]": "Добавить в текущий плейлист", "i[1]": "Заменить текущий плейлист",
            "i[2]": "Добавить в новый плейлист",
        },
        "Options.DropAction": {
            "i[0]": "Туда, куда перетащены", "i[1]": "В конец", "i[2]": "В начало",
        },
        "Options.SplashPosition": {
            "i[0]": "Слева вверху", "i[1]": "Справа вверху", "i[2]": "Слева внизу", "i[3]": "Справа внизу",
            "i[4]": "По центру",
        },
        "Options.CaptureFMT": {
            "i[0]": "Как передаёт поток", "i[1]": "MP3",
        },
        "Options.RunStrANIM": {
            "i[0]": "Неподвижно", "i[1]": "Прокрутка", "i[2]": "Туда и обратно",
        },
        "Options.SysFileAdd": {
            "i[0]": "Воспроизвести", "i[1]": "Добавить", "i[2]": "Добавить в новый плейлист",
        },
        "Options.p": {
            "i[0]": "Пониженный", "i[1]": "Обычный",
        },
        "TPluginCtrl": {
            "TPluginCtrl.c": "Управление модулями Ruvo Classic", "GroupBox1.c": "Не загружены",
            "GroupBox2.c": "Загружены", "Button1.c": "Загрузить", "Button2.c": "Загрузить все",
            "CheckBox1.c": "Ввод", "CheckBox2.c": "Визуализация", "CheckBox3.c": "Кодер", "CheckBox4.c": "DSP",
            "CheckBox5.c": "Дополнение", "Button3.c": "Выгрузить", "Button4.c": "Выгрузить все",
            "Button7.c": "Настроить...", "CheckBox7.c": "Скрыть встроенные модули",
            "CheckBox8.c": "Загружать все модули при запуске", "Button5.c": "Модули в интернете",
            "Button6.c": "Закрыть",
        },
        "TPluginCtrl.ListView1": {
            "c[0]": "Имя", "c[1]": "Модуль",
        },
        "TPluginCtrl.PlayerBox": {
            "i[0]": "(все модули)", "i[1]": "Ввод", "i[2]": "Визуализация", "i[3]": "Дополнения",
            "i[4]": "DSP",
        },
        "TPluginCtrl.ComboBox1": {
            "i[0]": "(все модули)", "i[1]": "Ввод", "i[2]": "Кодеры", "i[3]": "DSP", "i[4]": "Визуализация",
            "i[5]": "Дополнения",
        },
        "QueueForm": {
            "QueueForm.c": "Очередь Ruvo", "UpButton.c": "Вверх", "DownButton.c": "Вниз",
            "ExFromQueue.c": "Убрать", "ClearQueue.c": "Очистить", "CloseButton.c": "Закрыть",
        },
        "QueueForm.ListView1": {
            "c[0]": "Название", "c[1]": "Плейлист", "c[2]": "№",
        },
        "BookmarksForm": {
            "BookmarksForm.c": "Правка закладок", "PlayButton.c": "Воспроизвести",
            "AppendButton.c": "Добавить в плейлист", "AddFileButton.c": "Добавить файл...",
            "AddFolderButton.c": "Добавить папку...", "TitleButton.c": "Изменить название...",
            "PathButton.c": "Изменить путь...", "DeleteButton.c": "Удалить", "CloseButton.c": "Закрыть",
        },
        "SearchForm": {
            "SearchForm.c": "Поиск", "Label1.c": "Найти:", "FindButton.c": "Найти", "Title.c": "Название",
            "Artist.c": "Исполнитель", "Album.c": "Альбом", "Genre.c": "Жанр", "File.c": "Имя файла",
            "Callback.c": "Искать при вводе", "SelectButton.c": "Выделить найденное",
            "CloseButton.c": "Закрыть",
        },
        "QuickSearchForm": {
            "QuickSearchForm.c": "Быстрый поиск",
        },
        "QuickTagForm": {
            "QuickTagForm.c": "Быстрая правка тегов", "TitleEditLabel.c": "Название",
            "ArtistEditLabel.c": "Исполнитель", "AlbumEditLabel.c": "Альбом", "YearEditLabel.c": "Год",
            "GenreEditLabel.c": "Жанр", "TrackEditLabel.c": "Трек", "CommentEditLabel.c": "Комментарий",
            "RatingBoxLabel.c": "Оценка", "SaveButton.c": "Сохранить", "CancelButton.c": "Отмена",
        },
        "TrackInfoForm": {
            "TrackInfoForm.c": "Сведения о файле", "CloseButton.c": "Закрыть",
        },
        "URLForm": {
            "URLForm.c": "URL Dialog", "Label1.c": "URL:", "Button1.c": "Ок", "CancelButton.c": "Отмена",
        },
        "SendToForm": {
            "SendToForm.c": "Отправить в плейлист", "Label1.c": "Плейлист:", "OkButton.c": "Ок",
            "CancelButton.c": "Отмена",
        },
        "JumpForm": {
            "JumpForm.c": "Перейти ко времени", "OkButton.c": "Ок", "CancelButton.c": "Отмена",
        },
        "TEQSForm": {
            "TEQSForm.c": "Ruvo Equalizer settings",
        },
        "AboutForm": {
            "AboutForm.c": "О программе Ruvo Classic", "OkButton.c": "Ок",
        },
    },
}
for _file, _sections in DIALOG_TEXTS.items():
    for _name, _keys in _sections.items():
        LANGS[_file].setdefault(_name, {}).update(_keys)


# The tag editor and renamer: its numbered texts, the captions of its
# controls, the case box and the "%F" legend (whose last part is the
# converter's first column). Merged into the tables above.
EDITOR_TEXTS = {
    "English.lng": {
        "MSG": {
            "100": "Album", "101": "Link", "102": "Artist", "103": "Title", "104": "Comment", "105": "Genre",
            "106": "Remove tag", "107": "Year",
        },
        "EditorForm": {
            "EditorForm.c": "Ruvo Tag Editor / File Renamer",
            "OnePage.c": "One file", "GroupPage.c": "Group of files", "RenamePage.c": "Renaming",
            "AddFilesBtn.c": "Add files...", "RemoveFilesBtn.c": "Remove", "ClearFilesBtn.c": "Clear",
            "ListMenuBtn.c": "List", "SelectAllItem.c": "Select all", "SelectNoneItem.c": "Select none",
            "LoadPlaylistItem.c": "Load playlists...", "SavePlaylistItem.c": "Save as playlist...",
            "ID3v1Present.c": "ID3v1 present", "ID3v2Present.c": "ID3v2 present",
            "ID3v1CopyBtn.c": "Copy from ID3v2", "ID3v2CopyBtn.c": "Copy from ID3v1",
            "lbTrack.c": "Track", "lbComposer.c": "Composer", "lbEncoder.c": "Encoder", "lbRating.c": "Rating",
            "lbLyrics.c": "Lyrics",
            "AddPictureBtn.c": "Add picture...", "ReplacePictureBtn.c": "Replace picture...",
            "RemovePictureBtn.c": "Remove picture",
            "GroupSaveBtn.c": "Save", "ScanGainBtn.c": "Scan ReplayGain",
            "ScanGainBtn.h": "Track and album gain of the selected files (EBU R128, -18 LUFS)",
            "PatternLabel.c": "Pattern", "CaseLabel.c": "Case", "MoveCheck.c": "Move into the folder",
            "AddPresetBtn.h": "Keep the pattern as a preset", "DeletePresetBtn.h": "Delete the preset",
            "PreviewBtn.c": "Preview", "RenameBtn.c": "Rename", "UndoRenameBtn.c": "Undo last rename",
            "UndoRenameBtn.h": "Put back the files of the last run that are unchanged since",
            "Legend.c": "%1 - artist, %T - title, %A - album, %Y - year, %G - genre, %C - comment, "
                        "%3 - track, %2 - number in the run, \\ or / - a sub-folder",
        },
        "EditorForm.SourceBox": {"i[0]": "Files added by the user", "i[1]": "Files on the disk"},
        "EditorForm.CaseBox": {"i[0]": "As written", "i[1]": "Each Word Capitalised",
                               "i[2]": "First letter capitalised", "i[3]": "UPPER CASE", "i[4]": "lower case"},
        "EditorForm.PeakBox": {"i[0]": "True peak", "i[1]": "Sample peak"},
        "EditorForm.FileList": {"c[0]": "File", "c[1]": "Artist", "c[2]": "Title", "c[3]": "Year",
                                "c[4]": "Information"},
    },
    "Russian.lng": {
        "MSG": {
            "100": "Альбом", "101": "Ссылка", "102": "Исполнитель", "103": "Название", "104": "Комментарий",
            "105": "Жанр", "106": "Удалить тег", "107": "Год",
        },
        "EditorForm": {
            "EditorForm.c": "Ruvo Tag Editor / File Renamer",
            "OnePage.c": "Один файл", "GroupPage.c": "Группа файлов", "RenamePage.c": "Переименование",
            "AddFilesBtn.c": "Добавить файлы...", "RemoveFilesBtn.c": "Убрать", "ClearFilesBtn.c": "Очистить",
            "ListMenuBtn.c": "Список", "SelectAllItem.c": "Выделить все", "SelectNoneItem.c": "Снять выделение",
            "LoadPlaylistItem.c": "Загрузить плейлисты...", "SavePlaylistItem.c": "Сохранить как плейлист...",
            "ID3v1Present.c": "ID3v1 присутствует", "ID3v2Present.c": "ID3v2 присутствует",
            "ID3v1CopyBtn.c": "Копировать из ID3v2", "ID3v2CopyBtn.c": "Копировать из ID3v1",
            "lbTrack.c": "Трек", "lbComposer.c": "Композитор", "lbEncoder.c": "Кодировщик", "lbRating.c": "Рейтинг",
            "lbLyrics.c": "Текст песни",
            "AddPictureBtn.c": "Добавить картинку...", "ReplacePictureBtn.c": "Заменить картинку...",
            "RemovePictureBtn.c": "Удалить картинку",
            "GroupSaveBtn.c": "Сохранить", "ScanGainBtn.c": "Рассчитать ReplayGain",
            "ScanGainBtn.h": "Усиление дорожек и альбома для выбранных файлов (EBU R128, -18 LUFS)",
            "PatternLabel.c": "Шаблон", "CaseLabel.c": "Регистр", "MoveCheck.c": "Переместить в папку",
            "AddPresetBtn.h": "Сохранить шаблон", "DeletePresetBtn.h": "Удалить шаблон",
            "PreviewBtn.c": "Просмотр", "RenameBtn.c": "Переименовать",
            "UndoRenameBtn.c": "Отменить переименование",
            "UndoRenameBtn.h": "Вернуть файлы последнего переименования, не изменённые с тех пор",
            "Legend.c": "%1 - исполнитель, %T - название, %A - альбом, %Y - год, %G - жанр, %C - комментарий, "
                        "%3 - трек, %2 - номер по порядку, \\ или / - подпапка",
        },
        "EditorForm.SourceBox": {"i[0]": "Файлы добавленные пользователем", "i[1]": "Файлы находящиеся на диске"},
        "EditorForm.CaseBox": {"i[0]": "Как есть", "i[1]": "Каждое Слово С Заглавной",
                               "i[2]": "Первая буква заглавная", "i[3]": "ВСЕ ЗАГЛАВНЫЕ", "i[4]": "все строчные"},
        "EditorForm.PeakBox": {"i[0]": "Истинный пик", "i[1]": "Пик отсчётов"},
        "EditorForm.FileList": {"c[0]": "Файл", "c[1]": "Исполнитель", "c[2]": "Название", "c[3]": "Год",
                                "c[4]": "Информация"},
    },
}
for _file, _sections in EDITOR_TEXTS.items():
    for _name, _keys in _sections.items():
        LANGS[_file].setdefault(_name, {}).update(_keys)

# The sound recorder: its status texts and controls. Merged like the above.
RECORDER_TEXTS = {
    "English.lng": {
        "MSG": {
            "60": "Input:", "61": "Output:", "62": "Skipped:", "63": "Free space:", "64": "Size on disk:",
            "65": "Compression:", "250": "The recording device is gone; the recording was ended",
        },
        "RecForm": {
            "StartBtn.c": "&Start recording", "PauseBtn.c": "&Pause recording", "StopBtn.c": "S&top recording",
            "DeviceLabel.c": "&Device:", "InputLabel.c": "&Input:", "FormatLabel.c": "F&ormat:",
            "VolumeLabel.c": "&Volume:", "FilterLabel.c": "&Noise gate:", "EncoderLabel.c": "En&coder:",
            "SettingsLabel.c": "Settin&gs:", "ConfigBtn.c": "Configure t&he format", "DirCaption.c": "&Folder:",
            "DirBtn.c": "Pic&k a folder...", "DirBtn.h": "Choose the folder the recordings go to",
            "NameLabel.c": "File na&me:", "GenBtn.c": "Generate a name", "GenBtn.h": "The current time as the name",
            "FilterBar.h": "Blocks quieter than this are not written",
            "VolumeBar.h": "The input's recording volume",
        },
    },
    "Russian.lng": {
        "MSG": {
            "60": "Вход:", "61": "Выход:", "62": "Пропущенно:", "63": "Свободное место:", "64": "Размер на диске:",
            "65": "Сжатие:", "250": "Устройство записи отключено, запись остановлена",
        },
        "RecForm": {
            "StartBtn.c": "&Начать запись", "PauseBtn.c": "&Приостановить запись",
            "StopBtn.c": "&Остановить запись", "DeviceLabel.c": "&Устройство:", "InputLabel.c": "&Вход:",
            "FormatLabel.c": "&Формат:", "VolumeLabel.c": "&Громкость:", "FilterLabel.c": "Порог &шума:",
            "EncoderLabel.c": "&Кодер:", "SettingsLabel.c": "Па&раметры:", "ConfigBtn.c": "Настроить фор&мат",
            "DirCaption.c": "Папк&а:", "DirBtn.c": "В&ыбрать папку...", "DirBtn.h": "Выбрать папку для записей",
            "NameLabel.c": "&Имя файла:", "GenBtn.c": "&Сгенерировать имя", "GenBtn.h": "Текущее время как имя",
            "FilterBar.h": "Блоки тише порога не записываются",
            "VolumeBar.h": "Громкость записи входа",
        },
    },
}
for _file, _sections in RECORDER_TEXTS.items():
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
