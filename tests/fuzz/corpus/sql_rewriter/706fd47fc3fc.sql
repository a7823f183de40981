select table_name || ' ' || comments from all_tab_comments where owner = :o and comments is not null
