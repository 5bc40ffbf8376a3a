#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# quarvelline-calc as a process: one line out per line in or per argument,
# options of every command, exit statuses, and the lines on standard error
# for usage errors, refused values, warnings, read and write errors.
#   bash cli_test.sh BINARY EXPECTED_ANSWERS VERSION
set -uo pipefail
calc=$1 expected=$2 version=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export calc tmp
# Numbers with "." unless a row asks for a locale.
export LC_ALL=C
unset LANG LANGUAGE LC_NUMERIC LOCPATH

# The answers every row builds on (C1 … R5 for 120 with ",", the not-a-number
# message, 10 with "."), then the same from the program's own standard input.
answer_120=$(sed -n 1p "$expected")
not_a_number=$(sed -n 2p "$expected")
answer_10_point=$(sed -n 3p "$expected")
answer_10_comma=${answer_10_point//./,}
usage='Usage: quarvelline-calc *'
# What follows the reason of every usage error, alone.
try_help="Try 'quarvelline-calc --help'."
negative_message=$(printf -- '-1\n' | "$calc")
full=': write error: No space left on device'
yes 120 | head -n 100000 >"$tmp/many"   # megabytes of answers: more than any pipe holds
# A locale with "," of its own, so that no installed locale is needed (the
# sources come with Debian's "locales").
localedef -i ru_RU -f UTF-8 "$tmp/ru_RU.UTF-8" >/dev/null || echo "cannot build the ru_RU.UTF-8 locale" >&2

passed=0 failed=0
# expect NAME STATUS STDOUT STDERR SCRIPT: runs SCRIPT in bash; its exit status
# must be STATUS and its streams must match the two patterns (bash globs).
expect() {
  local name=$1 status=$2 out=$3 err=$4 script=$5 got=0
  bash -c "$script" >"$tmp/out" 2>"$tmp/err" || got=$?
  local got_out got_err
  got_out=$(cat "$tmp/out") got_err=$(cat "$tmp/err")
  # shellcheck disable=SC2053  # the expectations are patterns
  if [[ $got == "$status" && $got_out == $out && $got_err == $err ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    printf 'FAIL %s: status %s (want %s)\n--- stdout\n%s\n--- stderr\n%s\n' "$name" "$got" "$status" "$got_out" "$got_err" >&2
  fi
}

# Answers.
expect stdin_lines 0 "$answer_120"$'\n'"$not_a_number" '' 'printf "120\nabc\n" | "$calc" --separator ,'
expect stdin_cr_lf 0 "$answer_10_point" '' 'printf "10\r\n" | "$calc" --separator .'
expect stdin_last_line_without_line_feed 0 "$answer_120"$'\n'"$answer_10_comma" '' \
  'printf "120\n10" | "$calc" --separator ,'
expect stdin_empty 0 '' '' '"$calc" </dev/null'
expect arguments_in_order 0 "$answer_120"$'\n'"$not_a_number"$'\n'"$answer_10_comma" '' \
  '"$calc" --separator , 120 abc 10'
expect arguments_leave_stdin_unread 0 "$answer_120" '' 'echo 10 | "$calc" --separator , 120'
expect negative_argument_is_a_value 0 "$negative_message" '' '"$calc" -1'
expect negative_fraction_is_a_value 0 "$negative_message" '' '"$calc" --separator , -,5'
expect double_dash_ends_options 0 "$not_a_number"$'\n'"$not_a_number" '' '"$calc" -- --help -x'
expect separator_joined 0 "$answer_10_comma" '' '"$calc" --separator=, 10,0'
expect separator_multibyte 0 "${answer_10_point//./٫}" '' '"$calc" --separator ٫ 10٫0'
expect separator_from_c_locale 0 "$answer_10_point"$'\n'"$not_a_number" '' 'LC_ALL=C "$calc" 10.0 10,0'
expect separator_from_russian_locale 0 "$answer_10_comma"$'\n'"$not_a_number" '' \
  'LOCPATH=$tmp LC_ALL=ru_RU.UTF-8 "$calc" 10,0 10.0'
expect separator_option_beats_locale 0 "$answer_10_point" '' \
  'LOCPATH=$tmp LC_ALL=ru_RU.UTF-8 "$calc" --separator . 10.0'

# Standard values: each result followed by the nearest member of the series.
expect series_e12 0 $'833\t820\t0.0125\t0.012\t0.0183\t0.018\t0.183\t0.18\t12.0\t12\t1.2\t1.2\t7.2\t6.8' '' \
  '"$calc" --series E12 --separator . 120'
expect series_joined_lower_case_with_comma 0 $'833\t820\t0,0125\t0,013\t0,0183\t0,018\t0,183\t0,18\t12,0\t12\t1,2\t1,2\t7,2\t7,5' '' \
  '"$calc" --series=e24 --separator , 120'
expect series_on_standard_input 0 $'833\t825\t'*$'\t7.2\t7.15' '' 'echo 120 | "$calc" --separator . --series E96'
expect series_leaves_messages 0 "$not_a_number"$'\n'"$negative_message" '' '"$calc" --series E12 abc -1'
# R5 for 180 is 10.8 kOhm, shown as 11: its E12 member is 10, not 11's 12.
expect series_from_the_computed_value 0 $'556\t560\t'*$'\t18.0\t18\t1.8\t1.8\t11\t10' '' \
  '"$calc" --separator . --series E12 180'
expect series_capacitors_alone_e6 0 $'833\t1000\t0.0125\t0.015\t0.0183\t0.022\t0.183\t0.22\t12.0\t1.2\t7.2' '' \
  '"$calc" --separator . --cap-series E6 120'
expect series_unknown 2 '' "quarvelline-calc: invalid value 'E7' for '--series'"$'\n'"$try_help" '"$calc" --series E7 120'
expect response_series_changes_the_curve 0 'differ' '' \
  'cmp -s <("$calc" response --series E12 120) <("$calc" response 120) || echo differ'
expect response_series_joined_is_the_same 0 'same' '' \
  'cmp <("$calc" response --series=e12 120) <("$calc" response --series E12 120) && echo same'
expect netlist_series_parts 0 '*'$'\n''C1 in treble_top 8.2e-10'$'\n''C2 treble_bottom 0 1.2e-08'$'\n''*'$'\n''R5 bass_wiper out 6800'$'\n''*' '' \
  '"$calc" netlist --series E12 120'
expect netlist_series_from_the_computed_value 0 '*'$'\n''R5 bass_wiper out 10000'$'\n''*' '' \
  '"$calc" netlist --series E12 180'
expect netlist_cap_series 0 '*'$'\n''C1 in treble_top 1e-09'$'\n''C2 treble_bottom 0 1.5e-08'$'\n''*'$'\n''R5 bass_wiper out 6800'$'\n''*' '' \
  '"$calc" netlist --cap-series E6 --series E12 120'
expect netlist_series_keeps_the_pots 0 '*.param pot=120000 *' '' '"$calc" netlist --series E96 120'
expect response_series_unknown 2 '' "quarvelline-calc: invalid value 'E7' for '--cap-series'"$'\n'"$try_help" \
  '"$calc" response --cap-series E7 120'

# Frequency response: CSV, one row per point, its numbers with the decimal
# separator and ";" between fields when that is ","; the group letters name
# the laws.
expect response_points_per_decade 0 'frequency_hz,gain_db,phase_deg'$'\n''20,'*$'\n''200,'*$'\n''2000,'*$'\n''20000,'* '' \
  '"$calc" response --points 1 120'
expect response_csv_with_comma 0 'frequency_hz;gain_db;phase_deg'$'\n''20;-20,1551;-1,951'$'\n''200;'*$'\n''20000;'*','* '' \
  '"$calc" response --separator , --points 1 120'
expect response_csv_in_russian_locale 0 'frequency_hz;gain_db;phase_deg'$'\n''20;-20,1551;-1,951'$'\n''200;'* '' \
  'LOCPATH=$tmp LC_ALL=ru_RU.UTF-8 "$calc" response --points 1 120'
expect response_tolerance_columns 0 'frequency_hz,gain_db,phase_deg,low_db,high_db'$'\n''20,-20.1551,-1.951,-2'*$'\n''200,'* '' \
  '"$calc" response --points 1 --tolerance r=5,c=10 --samples 100 120'
expect response_tolerance_says_why 2 '' \
  "quarvelline-calc: invalid value 'r=100' for '--tolerance': the resistors' tolerance is not in 0..100 %"$'\n'"$try_help" \
  '"$calc" response --tolerance r=100 120'
expect response_tolerance_seed_repeats 0 'same' '' \
  'cmp <("$calc" response --tolerance pot=20 --seed 5 120) <("$calc" response --seed=5 --tolerance=pot=20 120) && echo same'
expect response_tolerance_seed_matters 0 'differ' '' \
  'cmp -s <("$calc" response --tolerance pot=20 --seed 5 120) <("$calc" response --tolerance pot=20 120) || echo differ'
expect response_tolerance_mid_varies_the_smooth_laws 0 'differ' '' \
  'cmp -s <("$calc" response --law antilog --tolerance r=1,mid=30 120) <("$calc" response --law antilog --tolerance r=1 120) || echo differ'
expect response_taper_default_audio 0 'same' '' \
  'cmp <("$calc" response --treble 0.3 120) <("$calc" response --taper audio:10 --treble 0.3 120) && echo same'
expect response_taper_per_pot 0 'same' '' \
  'cmp <("$calc" response --treble-taper lin --bass-taper lin 120) <("$calc" response --law lin 120) && echo same'
expect response_unknown_taper 2 '' "quarvelline-calc: invalid value 'audio:60' for '--taper'"$'\n'"$try_help" \
  '"$calc" response --taper audio:60 120'
expect response_end_ohms_too_large 1 '' 'quarvelline-calc: the two end resistances of the treble pot are not below its resistance' \
  '"$calc" response --end-ohms 60000 120'
expect response_bass_end_ohms_too_large 1 '' 'quarvelline-calc: the two end resistances of the bass pot are not below its resistance' \
  '"$calc" summary --bass-end-ohms 60000 120'
expect response_pots_tolerance_below_the_ends 1 '' \
  "quarvelline-calc: the pots' tolerance of 99 % can draw the treble pot's track shorter than its two end resistances" \
  '"$calc" response --end-ohms 49000 --tolerance pot=99 100'
expect response_end_ohms_is_both_pots 0 'same' '' \
  'cmp <("$calc" netlist --end-ohms 500 120) <("$calc" netlist --treble-end-ohms 500 --bass-end-ohms 500 120) && echo same'
expect response_end_ohms_pot_by_pot 0 'differ' '' \
  'cmp -s <("$calc" response --treble 1 --treble-end-ohms 3000 120) <("$calc" response --treble 1 --bass-end-ohms 3000 120) || echo differ'
expect response_group_letter_is_the_law 0 'same' '' \
  'cmp <("$calc" response --law Б --treble 1 120) <("$calc" response --law log --treble 1 120) && echo same'
expect response_options_change_the_curve 0 'differ' '' \
  'cmp -s <("$calc" response --bass 0 120) <("$calc" response --bass 1 120) || echo differ'
expect response_position_out_of_range 2 '' "quarvelline-calc: the treble position is not in 0..1"$'\n'"$try_help" \
  '"$calc" response --treble 2 120'
expect response_minus_sign_is_negative 2 '' "quarvelline-calc: the load capacitance is negative"$'\n'"$try_help" \
  '"$calc" response --load-pf -1e-320 120'
expect response_refused_value 1 '' "quarvelline-calc: В поле ввода*[^$'\n']" '"$calc" response 0'
expect response_joined_options_and_separator 0 'same' '' \
  'cmp <("$calc" response --treble=0,9 --separator=, 120) <("$calc" response --treble 0.9 120 | tr ,. ";,") && echo same'
expect response_unknown_option 2 '' "quarvelline-calc: unknown option '--volume'"$'\n'"$try_help" \
  '"$calc" response --volume 1 120'
expect response_option_without_argument 2 '' "quarvelline-calc: option '--law' needs an argument"$'\n'"$try_help" \
  '"$calc" response 120 --law'
expect response_unknown_law 2 '' "quarvelline-calc: invalid value 'Г' for '--law'"$'\n'"$try_help" \
  '"$calc" response --law Г 120'
expect response_one_value_only 2 '' "quarvelline-calc: response takes one value"$'\n'"$try_help" \
  '"$calc" response 120 10'
expect netlist_for_ngspice 0 '* Tone network'*'.param treble=1 bass=0.5'*'Rsource source in 600'*'.ac dec 5 20 20000'*'.end' '' \
  '"$calc" netlist --treble 1 --source-ohms 600 --points 5 120'
expect response_write_error 1 '' "quarvelline-calc$full" '"$calc" response 120 >/dev/full'

# The response as an SVG plot: to standard output or, whole or not at all, to a
# file. The files have relative names, as qemu-user (the arm64 run) looks
# absolute ones up in its sysroot.
expect response_svg_to_stdout 0 '<?xml version="1.0" encoding="UTF-8"?>'$'\n''<svg '*'</svg>' '' '"$calc" response --svg - 100'
expect response_svg_well_formed 0 'well-formed' '' \
  '"$calc" response --svg=- --law Б --separator , 4,7 | xmllint --noout - && echo well-formed'
expect response_svg_file_and_nothing_on_stdout 0 '' '' \
  'cd "$tmp" && "$calc" response --svg plot.svg 100 && cmp plot.svg <("$calc" response --svg - 100)'
expect response_svg_replaces_a_file 0 '' '' \
  'cd "$tmp" && echo old >old.svg && "$calc" response --svg old.svg 100 && cmp old.svg plot.svg'
expect response_svg_missing_folder 1 '' "quarvelline-calc: cannot create '/nonexistent/x.svg': No such file or directory" \
  '"$calc" response --svg /nonexistent/x.svg 100'
expect response_svg_onto_a_folder_leaves_nothing 1 'left: folder' "quarvelline-calc: cannot create 'plots/folder': Is a directory" \
  'cd "$tmp" && mkdir -p plots/folder; "$calc" response --svg plots/folder 100; s=$?; echo "left: $(ls -A plots)"; exit $s'
# The writer refuses a write-protected file for root too, so this holds under CI.
expect response_svg_write_protected_file_kept 1 'old|left: kept.svg' "quarvelline-calc: cannot create 'kept/kept.svg': Permission denied" \
  'cd "$tmp" && mkdir kept && echo old >kept/kept.svg && chmod 444 kept/kept.svg
   "$calc" response --svg kept/kept.svg 100; s=$?; echo "$(cat kept/kept.svg)|left: $(ls -A kept)"; exit $s'
# Standard output unused beside the file: its state is no error.
expect response_svg_file_with_closed_stdout 0 '' '' \
  'cd "$tmp" && "$calc" response --svg closed.svg 100 >&- && cmp closed.svg plot.svg'
expect response_svg_file_with_full_stdout 0 '' '' \
  'cd "$tmp" && "$calc" response --svg full.svg 100 >/dev/full && cmp full.svg plot.svg'
expect response_to_closed_stdout 1 '' 'quarvelline-calc: write error: Bad file descriptor' '"$calc" response 120 >&-'
expect response_svg_refused_value_writes_nothing 1 'absent' "quarvelline-calc: В поле ввода*[^$'\n']" \
  'cd "$tmp" && "$calc" response --svg refused.svg 0; s=$?; [[ -e refused.svg ]] || echo absent; exit $s'
expect response_svg_empty_name 2 '' "quarvelline-calc: invalid value '' for '--svg'"$'\n'"$try_help" \
  '"$calc" response --svg= 100'
# A source far below the network's impedances is the ideal source; a load
# whose conductance overflows leaves no gain to draw, and no file.
expect response_svg_tiny_source_is_drawn 0 'drawn' '' \
  'cd "$tmp" && timeout 60 "$calc" response --source-ohms 1e-300 --svg tiny.svg 120 && xmllint --noout tiny.svg &&
   ! grep -Eqi "nan|inf" tiny.svg && echo drawn'
expect response_svg_no_gain_writes_nothing 1 'absent' 'quarvelline-calc: the response at 20 Hz is not a number' \
  'cd "$tmp" && "$calc" response --svg none.svg --load-ohms 4.9e-324 120; s=$?; [[ -e none.svg ]] || echo absent; exit $s'
expect response_gain_below_the_least_normal_magnitude 1 '' 'quarvelline-calc: the response at 20 Hz is not a number' \
  '"$calc" response --load-ohms 2.2250738585072014e-308 100'
expect response_svg_names_standard_values 0 '*номиналы ряда E12<*' '' '"$calc" response --series E12 --svg - 120'
expect response_svg_names_each_kinds_series 0 '*резисторы ряда E12,*конденсаторы ряда E6<*' '' \
  '"$calc" response --cap-series E6 --series E12 --svg - 120'
expect response_svg_names_unrounded_values 0 '*номиналы без округления<*' '' '"$calc" response --exact --svg - 120'
expect netlist_takes_no_svg 2 '' "quarvelline-calc: option '--svg' is for response only"$'\n'"$try_help" \
  '"$calc" netlist --svg - 120'

# Help, version and usage errors.
expect help 0 "$usage" '' '"$calc" --help'
expect version 0 "quarvelline-calc $version" '' '"$calc" --version'
expect help_in_every_command 0 'same' '' \
  'for c in response netlist summary design; do cmp <("$calc" $c --help) <("$calc" --help) || exit 1; done; echo same'
# The user's language: Russian in a Russian locale (the catalogue found
# beside the program), English in "C"; the numbers as the separator says.
russian='LOCPATH=$tmp LC_ALL=ru_RU.UTF-8'
russian_try_help='Подробнее: «quarvelline-calc --help».'
expect russian_usage_error 2 '' "quarvelline-calc: неизвестный параметр «--bogus»"$'\n'"$russian_try_help" \
  "$russian"' "$calc" --bogus 120'
expect russian_usage_error_with_reason 2 '' \
  "quarvelline-calc: недопустимое значение «r=5,r=6» параметра «--tolerance»: ключ «r» задан дважды"$'\n'"$russian_try_help" \
  "$russian"' "$calc" response --tolerance r=5,r=6 120'
expect russian_warning 0 'frequency_hz;gain_db;phase_deg*' \
  'quarvelline-calc: предупреждение: детали взяты такими, как их показывает окно: C1 = 7 пФ (рассчитано 6,667, отличие 5,0 %) и C4 = 0,0015 мкФ (рассчитано 0,001467, отличие 2,3 %); --exact берёт рассчитанные значения, --series — номиналы' \
  "$russian"' "$calc" response --points 1 15000'
# Refusals: a target out of reach with what can be reached, a file's value
# with its key, a response that is no number.
expect russian_design_refusal 1 '' \
  'quarvelline-calc: частота перегиба подъёма НЧ 5 Гц вне диапазона от 20 до 1000 Гц: при остальных желаемых показателях достижимо от 125,3 до 700,3 Гц' \
  "$russian"' "$calc" design --bass-turnover 5 --treble-turnover 3000'
expect russian_design_refusal_names_the_pot 1 '' \
  'quarvelline-calc: остаточные сопротивления не оставляют дорожки у регулятора на 10 кОм' \
  "$russian"' "$calc" design --bass-turnover 150 --treble-turnover 3000 --end-ohms 6000 --r 10'
printf '{"format": "quarvelline-project", "version": 1, "parts": {"C1": {"value": 2, "origin": "typed"}}}\n' >"$tmp/big-c1.json"
expect russian_project_refusal 1 '' \
  "quarvelline-calc: файл проекта «$tmp/big-c1.json»: parts.C1.value: 2 вне диапазона от 1e-13 до 1 Ф" \
  "$russian"' "$calc" response --project "$tmp/big-c1.json"'
expect russian_project_newer 1 '' \
  "quarvelline-calc: файл проекта «$tmp/newer.json»: version: версия 2 новее версии этой программы (1)" \
  'printf "{\"format\": \"quarvelline-project\", \"version\": 2}" >"$tmp/newer.json"; '"$russian"' "$calc" summary --project "$tmp/newer.json"'
expect russian_response_not_a_number 1 '' 'quarvelline-calc: коэффициент передачи на 20 Гц не является числом' \
  "$russian"' "$calc" response --load-ohms 4.9e-324 120'
expect russian_help 0 'Запуск: quarvelline-calc \[ПАРАМЕТР]... \[ЗНАЧЕНИЕ]...*  --points N        число точек на декаду, 1..1000 (по умолчанию 10)*Код завершения:*' '' \
  "$russian"' "$calc" --help'
# Characters, not bytes: the Russian lines fit the width the English keep.
expect russian_help_fits_79_columns 0 'fits' '' \
  "$russian"' "$calc" --help >"$tmp/help" && (($(LC_ALL=C.UTF-8 wc -L <"$tmp/help") <= 79)) && echo fits'
expect english_in_c 2 '' "quarvelline-calc: unknown option '--bogus'"$'\n'"$try_help" 'LC_ALL=C "$calc" --bogus 120'
expect english_help_in_c 0 "$usage" '' 'LC_ALL=C LANGUAGE=ru "$calc" --help'
expect version_in_a_command 0 "quarvelline-calc $version" '' '"$calc" netlist 120 --version'
expect double_dash_in_a_command 1 '' "quarvelline-calc: $negative_message" '"$calc" summary -- -1'
expect unknown_option_in_a_command 2 '' "quarvelline-calc: unknown option '-x'"$'\n'"$try_help" '"$calc" response -x 120'
expect unknown_option 2 '' "quarvelline-calc: unknown option '--bogus'"$'\n'"$try_help" '"$calc" --bogus 120'
expect unknown_short_option 2 '' "quarvelline-calc: unknown option '-x'"$'\n'"$try_help" '"$calc" -x'
expect missing_option_argument 2 '' "quarvelline-calc: option '--separator' needs an argument"$'\n'"$try_help" \
  '"$calc" --separator'
expect invalid_separator 2 '' "quarvelline-calc: invalid value '5' for '--separator'"$'\n'"$try_help" '"$calc" --separator 5 1'
# U+FFFE cannot be in XML: refused before any SVG is written.
expect noncharacter_separator 2 '' "quarvelline-calc: invalid value '"$'\xef\xbf\xbe'"' for '--separator'"$'\n'"$try_help" \
  '"$calc" response --separator $'"'"'\xef\xbf\xbe'"'"' --svg - 120'
expect override_separator_escaped 2 '' "quarvelline-calc: invalid value '\\\\xE2\\\\x80\\\\xAE' for '--separator'"$'\n'"$try_help" \
  '"$calc" --separator $'"'"'\xe2\x80\xae'"'"' 1'

# The summary: one "name<TAB>value" line per figure, then the pots that suit;
# a warning when the load bends the curves, naming the pots that would not.
expect summary_figures 0 $'gain_1khz_db\t-21,73\nbass_boost_db\t'*$'\nzout_max_ohms\t'[1-9]*[0-9]$'\nlevel_loss_db\t0,00\nshape_error_db\t0,00\npot_lowest_kohm\t0,1\npot_highest_kohm\t15000\npot_best_kohm\t100' '' \
  '"$calc" summary --separator , 120'
expect summary_turnover_that_never_happens 0 *$'\ntreble_turnover_hz\t\n'* 'quarvelline-calc: warning: the load bends'* \
  '"$calc" summary --load-pf 1e7 120'
expect summary_warns_of_the_load 0 *$'\nshape_error_db\t8.'* \
  'quarvelline-calc: warning: the load bends the curves by up to 8.'*' dB; E6 pots of 0.1 to 6.8 kOhm keep it within 1 dB, '*' kOhm the best' \
  '"$calc" summary --load-ohms 10000 120'
expect summary_names_the_buffer 0 *$'\npot_best_kohm\t' \
  'quarvelline-calc: warning: the source resistance and the load bend the curves by up to '*' dB and no E3 pot keeps it within 1 dB; put a buffer (a cathode or emitter follower) between the source and the network' \
  '"$calc" summary --pot-series E3 --source-ohms 38000 --load-ohms 1000000 --load-pf 150 100'
expect summary_takes_pot_series_alone 2 '' "quarvelline-calc: option '--pot-series' is for summary and design only"$'\n'"$try_help" \
  '"$calc" response --pot-series E3 120'
expect summary_pot_series_unknown 2 '' "quarvelline-calc: invalid value 'E12' for '--pot-series'"$'\n'"$try_help" \
  '"$calc" summary --pot-series E12 120'
expect summary_warns_of_parts_shown_far_from_their_values 0 $'gain_1khz_db\t'* \
  'quarvelline-calc: warning: taken as shown, C1 = 7 pF (computed 6.667, 5.0 % off) and C4 = 0.0015 uF (computed 0.001467, 2.3 % off); --exact takes the computed values, --series standard ones' \
  '"$calc" summary 15000'
expect response_exact_takes_no_shown_parts 0 'frequency_hz,'* '' '"$calc" response --exact 15000'
expect summary_takes_no_tolerance 2 '' "quarvelline-calc: option '--tolerance' is for response only"$'\n'"$try_help" \
  '"$calc" summary --tolerance r=1 120'
expect summary_write_error 1 '' "quarvelline-calc$full" '"$calc" summary 120 >/dev/full'

# The design: R1_R3 and the seven parts computed and standard, then the
# summary's figures of the standard parts; a target out of reach refused
# with what can be reached.
valve='--source-ohms 38000 --load-ohms 1000000 --load-pf 150'
expect design_valve_stages 0 $'R1_R3\t1000\t1000\nC1\t94.9'?*$'\t100\nC2\t0.00165'?*$'\t0.0015\nC3\t0.0134'?*$'\t0.015\nC4\t0.26'?*$'\t0.22\nR2\t50.0'?*$'\t47\nR4\t5.00'?*$'\t4.7\nR5\t60\t56\ngain_1khz_db\t'*$'\nshape_error_db\t'[0-9]*.[0-9][0-9] '' \
  '"$calc" design --bass-turnover 150 --treble-turnover 3000 --bass-range 15 --treble-range 15 '"$valve"' --series E12 --cap-series E6'
expect design_series_default_e12 0 $'R1_R3\t1000\t1000\nC1\t94.9'?*$'\t100\nC2\t0.00165'?*$'\t0.0018\n'* '' \
  '"$calc" design --bass-turnover 150 --treble-turnover 3000 --bass-range 15 --treble-range 15 '"$valve"
expect design_fixed_r_with_comma 0 $'R1_R3\t47\t47\nC1\t'*,*$'\nR5\t2,82\t2,7\n'* '' \
  '"$calc" design --separator , --bass-turnover 150 --treble-turnover 3000 --bass-range 15 --treble-range 15 --r 47'
expect design_range_too_large 1 '' 'quarvelline-calc: the bass range of 30 dB is too large: 0.00 to 21.23 dB can be reached with the other targets' \
  '"$calc" design --bass-turnover 150 --treble-turnover 3000 --bass-range 30 --treble-range 15'
expect design_turnover_outside_the_band 1 '' 'quarvelline-calc: the bass turnover of 10 Hz is outside 20 to 1000 Hz: '*' Hz can be reached with the other targets' \
  '"$calc" design --bass-turnover 10 --treble-turnover 3000 --bass-range 15 --treble-range 15'
expect design_names_the_buffer 1 '' 'quarvelline-calc: the bass range of 20 dB is too large: '*' dB can be reached with the other targets; a buffer (a cathode or emitter follower) between the source and the network would let every target be reached' \
  '"$calc" design --bass-turnover 150 --treble-turnover 3000 --bass-range 20 --treble-range 15 '"$valve"
expect design_end_resistances_too_large 1 '' 'quarvelline-calc: the end resistances leave no track on a pot of 10 kOhm' \
  '"$calc" design --bass-turnover 150 --treble-turnover 3000 --end-ohms 6000 --r 10'
expect design_takes_no_value 2 '' "quarvelline-calc: design takes no value"$'\n'"$try_help" \
  '"$calc" design --bass-turnover 150 --treble-turnover 3000 120'
expect design_needs_both_turnovers 2 '' "quarvelline-calc: design needs --bass-turnover and --treble-turnover"$'\n'"$try_help" \
  '"$calc" design --bass-turnover 150'
expect design_range_not_above_zero 2 '' "quarvelline-calc: invalid value '0' for '--bass-range'"$'\n'"$try_help" \
  '"$calc" design --bass-turnover 150 --treble-turnover 3000 --bass-range 0'
expect design_negative_turnover 2 '' "quarvelline-calc: invalid value '-150' for '--bass-turnover'"$'\n'"$try_help" \
  '"$calc" design --bass-turnover -150 --treble-turnover 3000'
expect design_r_below_100_ohm 2 '' "quarvelline-calc: invalid value '0.05' for '--r'"$'\n'"$try_help" \
  '"$calc" design --bass-turnover 150 --treble-turnover 3000 --r 0.05'
expect design_takes_no_rotation 2 '' "quarvelline-calc: option '--treble' is for response, netlist and summary only"$'\n'"$try_help" \
  '"$calc" design --bass-turnover 150 --treble-turnover 3000 --treble 1'
expect design_targets_for_design_only 2 '' "quarvelline-calc: option '--bass-turnover' is for design only"$'\n'"$try_help" \
  '"$calc" summary --bass-turnover 150 120'
expect design_write_error 1 '' "quarvelline-calc$full" '"$calc" design --bass-turnover 150 --treble-turnover 3000 >/dev/full'

# Read and write errors.
expect write_error_stdin 1 '' "quarvelline-calc$full" 'printf "120\n" | "$calc" --separator , >/dev/full'
expect write_error_arguments 1 '' "quarvelline-calc$full" '"$calc" 120 >/dev/full'
expect write_error_help 1 '' "quarvelline-calc$full" '"$calc" --help >/dev/full'
expect write_error_closed_stdout 1 '' 'quarvelline-calc: write error: Bad file descriptor' '"$calc" 120 >&-'
# Nothing to write: a closed standard output was never used.
expect no_input_closed_stdout 0 '' '' '"$calc" </dev/null >&-'
expect read_error_folder 1 '' 'quarvelline-calc: read error: Is a directory' '"$calc" <"$tmp"'
expect read_error_closed_stdin 1 '' 'quarvelline-calc: read error: Bad file descriptor' '"$calc" <&-'
expect closed_pipe_ends_by_sigpipe 141 "$answer_120" '' \
  'env --default-signal=PIPE "$calc" --separator , <"$tmp/many" | head -n 1; exit "${PIPESTATUS[0]}"'
expect closed_pipe_ignored_sigpipe 1 "$answer_120" '' \
  'env --ignore-signal=PIPE "$calc" --separator , <"$tmp/many" | head -n 1; exit "${PIPESTATUS[0]}"'

# Memory that runs out is a message and status 1, not an abort: under a limit
# of 20 MB the program starts (about 6 MB), while the largest band's draw of
# 100000 networks alone takes 34 MB. ASan's shadow memory and qemu-user take
# more than any such limit, so where the program cannot start under it the
# row is left out.
memory_limit_kb=20000
if (ulimit -v "$memory_limit_kb" && "$calc" --version) >/dev/null 2>&1; then
  expect out_of_memory_is_a_message 1 '' 'quarvelline-calc: out of memory' \
    "ulimit -v $memory_limit_kb && timeout 60 \"\$calc\" response --points 1000 --tolerance r=5 --samples 100000 100"
else
  echo "out_of_memory_is_a_message left out: the program does not start under ulimit -v $memory_limit_kb" >&2
fi

echo "quarvelline-calc: $passed passed, $failed failed"
[[ $failed -eq 0 ]]
