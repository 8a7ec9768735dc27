# Doxygen's input filter for the public headers: it turns their plain //
# comments into the documentation they already are, so the headers keep
# one comment style and the reference says what they say.
#
#   - The block at the top of a header, its contract, documents the file.
#   - A block right above a declaration at namespace or class scope, or
#     above a macro's #define, documents it. A block followed by a blank
#     line or another preprocessor line stays a comment, and so does any
#     comment inside a function body.
#   - The inline namespace of the library's ABI is left out, so that the
#     names, titles and addresses of the reference are those callers write
#     (app::dashboard::DashboardCard) and stay the same when the ABI's
#     version changes.
#   - A comment after a member's declaration documents the member, and so
#     do the comment lines lined up under it.
#   - Lines indented by two more spaces after a line of text are examples
#     and come out as code; inside a "- " list item they continue the item.

function flush_block(next_line,    i, text, prefix, documents, in_list, in_code) {
  if (block_size == 0) return
  documents = at_top || (body_depth == 0 && next_line !~ /^[ \t]*$/ &&
                         (next_line !~ /^[ \t]*#/ || next_line ~ /^[ \t]*#[ \t]*define[ \t]/))
  in_list = 0
  in_code = 0
  for (i = 1; i <= block_size; i++) {
    if (!documents) {
      emit(block[i])
      continue
    }
    text = block[i]
    sub(/^[ \t]*\/\/ ?/, "", text)
    prefix = block_indent[i] "///"
    if (text ~ /^- /) in_list = 1
    if (text == "") in_list = 0
    if (text ~ /^  / && !in_list) {
      if (!in_code) { emit(prefix " \\code"); in_code = 1 }
      emit(prefix " " substr(text, 3))
      continue
    }
    if (in_code) { emit(prefix " \\endcode"); in_code = 0 }
    # \file ends the top block's last line, where the rest of its line
    # (the file's name, none here) belongs to it.
    if (at_top && i == block_size) text = text " \\file"
    emit(prefix (text == "" ? "" : " " text))
  }
  if (in_code) emit(prefix " \\endcode")
  block_size = 0
  if (documents && !at_top) start_run(block_indent[1])
  at_top = 0
}

function emit(line) {
  if (in_run) run[++run_size] = line
  else print line
}

# The declarations after a documenting block, up to the next blank line,
# comment or preprocessor line: when there are several (overloads, a few
# aliases), they become one member group, and the block documents each.
function start_run(indent) {
  in_run = 1
  run_size = 0
  run_declarations = 0
  run_scopes = scopes
  run_indent = indent
}

function end_run(    i, grouped) {
  if (!in_run) return
  in_run = 0
  grouped = run_declarations > 1 && scopes == run_scopes
  if (grouped) print run_indent "///@{"
  for (i = 1; i <= run_size; i++) print run[i]
  if (grouped) print run_indent "///@}"
  run_size = 0
}

# Counts the braces of a line of code, outside literals and comments, and
# keeps the stack of scopes they open: namespaces, classes and enums, or
# function bodies.
function track_braces(line,    i, c, kind) {
  gsub(/"([^"\\]|\\.)*"/, "\"\"", line)
  gsub(/'([^'\\]|\\.)*'/, "''", line)
  sub(/\/\/.*/, "", line)
  for (i = 1; i <= length(line); i++) {
    c = substr(line, i, 1)
    declaration = declaration c
    if (c == "{") {
      kind = declaration ~ /(^|[^A-Za-z_])(namespace|struct|class|enum|union)([^A-Za-z_]|$)/ ? "s" : "b"
      scopes = scopes kind
      if (kind == "b") body_depth++
      declaration = ""
    } else if (c == "}") {
      kind = substr(scopes, length(scopes), 1)
      if (kind == "b") body_depth--
      scopes = substr(scopes, 1, length(scopes) - 1)
      if (in_run && kind == "b" && scopes == run_scopes) run_declarations++
      declaration = ""
    } else if (c == ";") {
      if (in_run && scopes == run_scopes) run_declarations++
      declaration = ""
    }
  }
  declaration = declaration " "
}

BEGIN { in_run = 0; at_top = 1; trailing_column = 0; block_size = 0; body_depth = 0; scopes = ""; declaration = "" }

/^[ \t]*\/\// && !/^[ \t]*\/\/\// {
  # A comment lined up under the one after a member continues it.
  if (block_size == 0 && trailing_column > 0 && index($0, "//") == trailing_column) {
    sub(/\/\/ ?/, "///< ")
    emit($0)
    next
  }
  trailing_column = 0
  end_run()
  block_size++
  block[block_size] = $0
  match($0, /^[ \t]*/)
  block_indent[block_size] = substr($0, 1, RLENGTH)
  next
}

# The ABI's inline namespace, opened and closed: a blank line instead, so
# the reference's line numbers stay those of the header.
/^[ \t]*inline namespace ZEPHRIN_DASHBOARD_ABI \{[ \t]*$/ || /^[ \t]*\}[ \t]*\/\/ namespace ZEPHRIN_DASHBOARD_ABI[ \t]*$/ {
  $0 = ""
}

{
  if ($0 ~ /^[ \t]*(#|$)/) end_run()
  flush_block($0)
  at_top = 0
  trailing_column = 0
  # A comment after a member's declaration documents that member.
  if (body_depth == 0 && match($0, /;[ \t]*\/\/ /) && !/\/\/\//) {
    trailing_column = RSTART + RLENGTH - 3
    $0 = substr($0, 1, trailing_column - 1) "///< " substr($0, trailing_column + 3)
  }
  emit($0)
  track_braces($0)
}

END { flush_block(""); end_run() }
