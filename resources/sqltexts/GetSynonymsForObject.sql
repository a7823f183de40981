select owner, synonym_name
  from sys.all_synonyms&DBLink
 where table_owner = :o
   and table_name = :n
 order by decode(owner, user, 0, 1), owner, synonym_name
