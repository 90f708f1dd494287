# Turns the driver's result lines (list size, then z7bench's fields) into one
# Markdown table per list size, each peer's figure followed by its ratio to
# z7menu's.
function cell(value, base, unit, digits,    text) {
    text = sprintf("%." digits "f%s", value, unit)
    if (name != "z7menu" && base != "")
        text = text " (" ((base + 0 == 0) ? (value + 0 == 0 ? "=" : "∞") : sprintf("%.2fx", value / base)) ")"
    return text
}
{
    size = $1
    name = $2
    if (!(size in seen)) {
        seen[size] = 1
        order[++sizes] = size
    }
    rows[size] = rows[size] SUBSEP name
    if ($3 == "failed") {
        failed[size, name] = 1
        next
    }
    for (i = 3; i <= NF; i++)
        value[size, name, i] = $i
}
END {
    split("start-up ms|1 Down B|1 Down ms|1 PgDn B|1 PgDn ms|20 Downs B|20 Downs ms/key|idle CPU ms/s|idle wake-ups/s|peak kB|CPU µs/key", heads, "|")
    split("2 0 2 0 2 0 2 3 1 0 0", places, " ")
    for (s = 1; s <= sizes; s++) {
        size = order[s]
        printf "\n%d entries:\n\n| program |", size
        for (h = 1; h <= 11; h++)
            printf " %s |", heads[h]
        printf "\n|---|"
        for (h = 1; h <= 11; h++)
            printf "---:|"
        printf "\n"
        n = split(substr(rows[size], 2), names, SUBSEP)
        for (r = 1; r <= n; r++) {
            name = names[r]
            printf "| %s |", name
            if ((size, name) in failed) {
                printf " failed |\n"
                continue
            }
            for (h = 1; h <= 11; h++) {
                field = h + 2
                if (size == 15 && (h == 8 || h == 9)) {
                    printf " - |"
                    continue
                }
                base = ((size, "z7menu", field) in value) ? value[size, "z7menu", field] : ""
                printf " %s |", cell(value[size, name, field], base, "", places[h])
            }
            printf "\n"
        }
    }
}
