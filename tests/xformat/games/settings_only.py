# Settings and nothing else: every field of the settings block changed from its default,
# with the two loading-bar pictures and the loading picture, in one empty room that Esc
# leaves. No filler values around the substitution table nor in front of the body, and a
# table that reverses the byte values; compressed blocks stored without compression; the
# data sits at the first step past the runner.
GAME = {
    'id': 77,
    'guid': bytes(range(200, 216)),
    'table': [255 - i for i in range(256)],
    'table_filler': ([], []),
    'body_filler': [],
    'zlib_level': 0,
    'library_name': 'utility.bin',
    'library': bytes(range(256)) * 4,
    'settings': {
        'StartFullScreen': False,      # kept: a headless screen has no full-screen mode
        'InterpolatePixels': True,
        'HideWindowBorder': True,
        'ShowMouseCursor': False,
        'ScalingPercent': 150,
        'WindowSizeable': True,
        'WindowStayOnTop': True,
        'OutsideColor': 0x123456,
        'ChangeDisplayMode': False,    # kept: the codes below then change nothing
        'ColorDepthCode': 2,
        'ResolutionCode': 7,
        'FrequencyCode': 3,
        'HideCaptionButtons': True,
        'VerticalSync': True,
        'BlockScreenSaver': False,
        'F4TogglesFullScreen': False,
        'F1ShowsGameInfo': False,
        'EscEndsGame': True,           # kept: Esc ends this game
        'F5F6SaveLoad': False,
        'F9Screenshot': False,
        'CloseActsAsEsc': False,
        'PriorityCode': 0,
        'FreezeWhenInactive': True,
        'ShowLoadingBar': True,
        'LoadingBarBackImage': [[0x808080] * 6] * 2,
        'LoadingBarFrontImage': [[0x00FF00] * 3] * 2,
        'LoadingImage': [[0x000000, 0x0000FF, 0x00FF00, 0xFF0000]] * 3,
        'LoadingTransparent': True,
        'LoadingAlpha': 0,
        'StretchLoadingBar': False,
        'DisplayErrors': False,
        'WriteErrorLog': True,
        'AbortOnAllErrors': True,
        'UnsetVariablesAsZero': True,
    },
    'rooms': [{'name': 'rm_empty', 'caption': 'nothing here', 'speed': 60}],
}
