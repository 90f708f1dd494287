# The benchmark lists, for bench/run.sh and bench/optimisers.sh (sourced).
# write_lists FOLDER N...: listN.cfg and listN.txt of N entries in FOLDER.
# Entry k: "Entry k - some description text" and the first 7k mod 38 characters
# of the suffix; command `echo k`. CR LF lines for z7menu, plain lines for peers.
write_lists() {
    local folder=$1 n k description
    local suffix=" for the menu shell benchmark list row"
    shift
    for n in "$@"; do
        : >"$folder/list$n.txt"
        : >"$folder/list$n.cfg"
        for ((k = 1; k <= n; k++)); do
            description="Entry $k - some description text${suffix:0:$((7 * k % 38))}"
            printf '%s\n' "$description" >>"$folder/list$n.txt"
            printf '%s\r\necho %s\r\n' "$description" "$k" >>"$folder/list$n.cfg"
        done
    done
}
