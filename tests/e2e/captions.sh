# The captions of the game's windows, as the Japanese face shows them: the
# main window, the name box, the score box and the error report (which carry
# the program's title) and the About box. Sourced by tests/e2e/lib.sh and by
# the benchmarks that find the game's windows by their captions.
MAIN_TITLE="ポムリコ連打で、くりを食おう！"
NAME_TITLE="名前を入れてください"
APP_TITLE="ぽむりこ"
ABOUT_TITLE="バージョン情報"
