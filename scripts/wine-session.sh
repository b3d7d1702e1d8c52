# Sourced by the scripts that run Windows programs under Wine: a prefix of
# the caller's own, made afresh, and a virtual display of its own.
#   wine_use_prefix PREFIX    exports WINEPREFIX and how Wine is to run in it
#   wine_start_display DIR    starts Xvfb (its number and log in DIR), exports DISPLAY
#   wine_make_prefix          makes the prefix afresh on that display
#   wine_stop_display         ends the display started here, by its pid
# Whatever runs in the prefix is ended by `wineserver -k`.

wine_display_pid=""

wine_use_prefix() {
    export WINEPREFIX="$1" WINEARCH=win64 WINEDEBUG=-all
    # No .NET or HTML engine: the prefix is made without asking to install them.
    export WINEDLLOVERRIDES="mscoree,mshtml="
}

wine_start_display() {
    local dir="$1"
    rm -f "$dir/xvfb-display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/xvfb-display" >"$dir/xvfb.log" 2>&1 &
    wine_display_pid=$!
    for _ in $(seq 150); do
        [[ -s "$dir/xvfb-display" ]] && break
        sleep 0.1 # polled: Xvfb writes its number once it listens
    done
    [[ -s "$dir/xvfb-display" ]] || {
        echo "Xvfb did not start (see $dir/xvfb.log)" >&2
        return 1
    }
    export DISPLAY=":$(tr -d '\n' <"$dir/xvfb-display")"
}

wine_make_prefix() {
    rm -rf "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
    wineserver -w
}

wine_stop_display() {
    if [[ -n "$wine_display_pid" ]]; then
        kill "$wine_display_pid" 2>/dev/null || true
        wait "$wine_display_pid" 2>/dev/null || true
        wine_display_pid=""
    fi
}
