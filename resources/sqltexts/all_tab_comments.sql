select comments from sys.all_tab_comments&DBLink where owner=:o and table_name=:n
